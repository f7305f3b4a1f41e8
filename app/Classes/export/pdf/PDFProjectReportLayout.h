#pragma once

#include "app/Classes/export/ExportEnvironment.h"
#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/export/pdf/PDFBasicLayout.h"
#include "app/Classes/model/entities/DataFilter.h"

#include <QtCore/QDateTime>

#include <optional>

class DataModel;
class PDFProjectReportLayoutPage;

// The report of one project: its tasks (or their sub-tasks) in sections by the grouping,
// sorted, cut into pages one task at a time; the first page carries the key figures and the
// chart.
class PDFProjectReportLayout : public PDFBasicLayout {
public:
    // The sections, in report order.
    enum class GroupingBuckets { none = 0, billable = 1, unbillable = 2, active = 3, completed = 4 };
    static QString sectionTitleKey(GroupingBuckets bucket);

    PDFProjectReportLayout(DataModel& model, std::optional<QDateTime> fromDate,
                           std::optional<QDateTime> toDate, QString projectID, bool includeCompletedTasks,
                           bool includeSubtasks, ExportProjectReportDisplay display,
                           ExportProjectReportGrouping grouping, ExportProjectReportSorting sorting,
                           QString headerRight, QString footer, ExportEnvironment environment);
    ~PDFProjectReportLayout() override;

    DataModel& model() const { return m_model; }
    const QString& projectID() const { return m_projectID; }
    ExportProjectReportDisplay display() const { return m_display; }
    const ExportEnvironment& environment() const { return m_environment; }
    // Completed tasks hidden unless included; the period only when both dates are given.
    DataFilter dataFilter() const;

    void buildPages(PDFGenerator& generator) override;
    PDFProjectReportLayoutPage& newPage(PDFGenerator& generator, const DataFilter& dataFilter);

private:
    DataModel& m_model;
    std::optional<QDateTime> m_fromDate;
    std::optional<QDateTime> m_toDate;
    QString m_projectID;
    bool m_includeCompletedTasks;
    bool m_includeSubtasks;
    ExportProjectReportDisplay m_display;
    ExportProjectReportGrouping m_grouping;
    ExportProjectReportSorting m_sorting;
    ExportEnvironment m_environment;
};

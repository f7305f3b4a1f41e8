#pragma once

#include "app/Classes/export/pdf/PDFOperation.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

// One project report per chosen project.
class PDFProjectReportRenderOperation : public PDFOperation {
public:
    PDFProjectReportRenderOperation(DataModel& model, const std::optional<QDateTime>& fromDate,
                                    const std::optional<QDateTime>& toDate, QStringList projectIDs,
                                    bool includeCompletedTasks, bool includeSubtasks,
                                    ExportProjectReportDisplay display, ExportProjectReportGrouping grouping,
                                    ExportProjectReportSorting sorting, ExportPDFSize paperSize, int fontSize,
                                    QString headerRight, QString footer);

protected:
    void createLayouts() override;

private:
    std::optional<QDateTime> m_fromDate;
    std::optional<QDateTime> m_toDate;
    QStringList m_projectIDs;
    bool m_includeCompletedTasks;
    bool m_includeSubtasks;
    ExportProjectReportDisplay m_display;
    ExportProjectReportGrouping m_grouping;
    ExportProjectReportSorting m_sorting;
};

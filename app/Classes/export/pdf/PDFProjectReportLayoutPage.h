#pragma once

#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/DateGroupingMode.h"
#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/export/pdf/PDFBasicLayoutPage.h"
#include "app/Classes/model/entities/DataFilter.h"

#include <QtCore/QDateTime>

class ATask;
class PDFProjectReportLayout;

// One page of a project report: the header, on the first page the key figures and the bar
// chart of the period, and the task sections with a ring beside each figure showing the
// task's share of the project total. Reads the store inside the background context.
class PDFProjectReportLayoutPage : public PDFBasicLayoutPage {
public:
    struct ChartData {
        QDateTime start;
        QDateTime end;
        DateGroupingMode groupingMode = DateGroupingMode::day;
        QList<ChartElement> elements;
    };
    struct Section {
        QString title;
        QList<ATask*> tasks;
    };

    PDFProjectReportLayoutPage(QString projectID, ExportProjectReportDisplay display, bool drawChartHeader,
                               DataFilter dataFilter, PDFGenerator& generator,
                               PDFProjectReportLayout& layout);
    ~PDFProjectReportLayoutPage() override;

    const ChartData& chartData() const { return m_chartData; }
    const QList<Section>& tasksData() const { return m_tasksData; }

    void add(ATask* task, const QString& title);
    // The section stays, even when empty.
    void remove(ATask* task, const QString& title);
    void render() override;

    // The share drawn: 0 for negative, zero, not finite or subnormal fractions.
    static double shareFraction(double fraction);
    void drawShareRing(const QColor& color, double fraction, const QRectF& rect) const;

private:
    void loadChartData();
    void renderInContext();
    void drawChart(const QRectF& rect) const;
    QRectF drawSummaryBox(const QString& title, const QString& total, const QString& billable,
                          const QString& unbillable, double x, double y, double width) const;

    QString m_projectID;
    ExportProjectReportDisplay m_display;
    bool m_drawChartHeader;
    DataFilter m_dataFilter;
    PDFProjectReportLayout& m_reportLayout;
    ChartData m_chartData;
    QList<Section> m_tasksData;
};

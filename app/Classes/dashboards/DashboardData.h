#pragma once

#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/DateGroupingMode.h"
#include "app/Classes/dashboards/DashboardElements.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

// Every figure of one dashboard, formatted and localised, so that the views only lay out.
// A value: a computation builds one off the main thread and hands a copy over.
struct DashboardData {
    // The line chart of the running total. Its elements are values: a published record
    // never changes under the chart that shows it.
    struct ChartModel {
        QList<ChartElement> elements;
        QDateTime start;
        QDateTime end;
        DateGroupingMode groupingMode = DateGroupingMode::day;
    };

    // The empty record: its chart spans the moment of construction.
    DashboardData();

    QString title;
    QColor color = Qt::transparent;
    QString todayTotal;
    QString weekTotal;
    QString monthTotal;
    std::optional<QString> startDate;
    std::optional<QString> dueDate;
    double totalPercentage = 0;
    QString totalHeader;
    QString totalFooter;
    bool totalShowPercent = false;
    // The planned money while the figures are times; none without a budget.
    std::optional<QString> budget;
    QString totalChartHeadline;
    std::optional<QString> totalChartSubheadline;
    QString totalPlanned;
    QString totalSpent;
    ChartModel totalChart;
    QColor totalPlannedColor = Qt::white;
    QString breakdownChartTitle;
    QList<DashboardView::BreakdownElement> breakdownChartElements;
    QString progressMonthTitle;
    QList<DashboardView::ProgressMonthElementData> progressMonthElements;
    // 1 after a step toward the present, -1 after one into the past, 0 without a step.
    int progressMonthDirection = 0;
    bool previousButtonEnabled = true;
    bool nextButtonEnabled = false;
    QList<DashboardView::PieElement> billingStats;
};

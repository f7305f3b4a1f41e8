#pragma once

#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/DateGroupingMode.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

class Chart;

namespace DashboardView {

// The running total over time: the axis chart with line content, made once and given the
// dashboard's values at every update, in the order the chart expects them.
class LineChart : public QWidget {
public:
    struct Values {
        QList<ChartElement> elements;
        QDateTime startDate;
        QDateTime endDate;
        DateGroupingMode groupingMode = DateGroupingMode::day;
        bool showRevenue = false;
    };

    explicit LineChart(QWidget* parent = nullptr);

    void update(const Values& values);
    Chart* chart() const { return m_chart; }

private:
    // The chart of a line that is not filled, with date, value and event axes.
    static Chart* makeChart();

    Chart* m_chart;
};

} // namespace DashboardView

#include "app/Classes/dashboards/DashboardLineChart.h"

#include "app/Classes/charts/Chart.h"
#include "app/Classes/charts/ChartContentLine.h"
#include "app/Classes/charts/ChartEventAxis.h"
#include "app/Classes/charts/HorizontalDateAxis.h"
#include "app/Classes/charts/VerticalNumericAxis.h"

#include <QtWidgets/QVBoxLayout>

namespace DashboardView {

namespace {

// The desktop's label size, as the axes of the statistics use it.
constexpr double kLabelFontSize = 10;

} // namespace

LineChart::LineChart(QWidget* parent) : QWidget(parent), m_chart(makeChart()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);
}

Chart* LineChart::makeChart() {
    auto* content = PlatformView::create<ChartContentLine>(false);
    auto* horizontal = PlatformView::create<HorizontalDateAxis>(kLabelFontSize);
    auto* vertical = PlatformView::create<VerticalNumericAxis>(kLabelFontSize);
    auto* events = PlatformView::create<ChartEventAxis>(true, kLabelFontSize);
    return PlatformView::create<Chart>(content, horizontal, vertical, events, 0.0, 0.0);
}

void LineChart::update(const Values& values) {
    m_chart->setGroupingMode(values.groupingMode);
    m_chart->setStartDate(values.startDate);
    m_chart->setEndDate(values.endDate);
    m_chart->setShowRevenue(values.showRevenue);
    m_chart->setElements(values.elements);
    m_chart->setViewNeedsLayout(true);
    m_chart->chartContent()->setElements(m_chart->elements());
}

} // namespace DashboardView

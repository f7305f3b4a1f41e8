#include "app/Classes/charts/PieChartWithLegend.h"

#include "app/Classes/charts/PieChart.h"
#include "app/Classes/charts/PieChartGeometry.h"
#include "app/Classes/charts/PieLegendChart.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPieShare = 0.4;
constexpr double kLegendGap = 20;

} // namespace

PieChartWithLegend::PieChartWithLegend(QWidget* parent)
    : ChartBaseView(parent), m_pieChart(PlatformView::create<PieChart>(this)),
      m_legendChart(PlatformView::create<PieLegendChart>(this)) {}

void PieChartWithLegend::setElements(const QList<BasicChartElement>& elements) {
    m_elements.clear();
    std::copy_if(elements.cbegin(), elements.cend(), std::back_inserter(m_elements),
                 [](const BasicChartElement& element) { return std::isfinite(element.value); });
    reloadElements();
}

void PieChartWithLegend::setShowRevenue(bool showRevenue) {
    m_showRevenue = showRevenue;
    setViewNeedsLayout(true);
    m_pieChart->setShowRevenue(showRevenue);
    m_pieChart->setViewNeedsLayout(true);
    m_pieChart->setViewNeedsRedraw(true);
    m_legendChart->setShowRevenue(showRevenue);
    m_legendChart->setViewNeedsRedraw(true);
}

void PieChartWithLegend::reloadElements() {
    setViewNeedsLayout(true);
    QList<double> values;
    for (const BasicChartElement& element : m_elements)
        values.append(element.value);
    const double total = PieChartGeometry::total(values);
    m_pieChart->setElements(m_elements);
    m_pieChart->setTotalValue(total);
    m_pieChart->setElementsChanged(m_pieChart->isAnimated());
    m_pieChart->setViewNeedsLayout(true);
    m_pieChart->setShowNoDataHint(m_elements.isEmpty());
    m_pieChart->setViewNeedsRedraw(true);
    m_legendChart->setElements(m_elements);
    m_legendChart->setTotalValue(total);
    m_legendChart->setViewNeedsRedraw(true);
    setShowNoDataHint(m_elements.isEmpty());
    setViewNeedsRedraw(true);
}

void PieChartWithLegend::layoutViews() {
    const double w = width();
    const double h = height();
    const double side = std::min({w, h, kPieShare * w});
    m_pieChart->setGeometry(QRectF(0, h * 0.5 - side * 0.5, side, side).toRect());
    m_legendChart->setGeometry(QRectF(side + kLegendGap, 0, w - side - kLegendGap, h).toRect());
    m_pieChart->setVisible(!showNoDataHint());
    m_legendChart->setVisible(!showNoDataHint());
}

#pragma once

#include "app/Classes/charts/ChartBaseView.h"
#include "app/Classes/charts/ChartElement.h"

#include <QtCore/QList>

class PieChart;
class PieLegendChart;

// A ring of shares with its legend to the right; without shares both give way to the
// no-data hint.
class PieChartWithLegend : public ChartBaseView {
public:
    explicit PieChartWithLegend(QWidget* parent = nullptr);

    PieChart* pieChart() const { return m_pieChart; }
    PieLegendChart* legendChart() const { return m_legendChart; }

    const QList<BasicChartElement>& elements() const { return m_elements; }
    // Values that are no finite number are left out.
    void setElements(const QList<BasicChartElement>& elements);
    bool showRevenue() const { return m_showRevenue; }
    void setShowRevenue(bool showRevenue);

protected:
    void layoutViews() override;

private:
    void reloadElements();

    PieChart* m_pieChart;
    PieLegendChart* m_legendChart;
    QList<BasicChartElement> m_elements;
    bool m_showRevenue = false;
};

#pragma once

#include "app/Classes/charts/ChartBaseView.h"
#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/PieChartGeometry.h"

#include <QtCore/QList>

// The legend beside the pie: in columns, each entry a coloured dot, its label, a dotted
// leader and its share in percent. Entries beyond the room it has are summed in one last
// entry for all the others.
class PieLegendChart : public ChartBaseView {
public:
    static constexpr double fontSize = 12;
    static constexpr double textSpacing = PieChartGeometry::legendLineSpacing;
    static constexpr double columnSpacing = PieChartGeometry::legendColumnSpacing;

    explicit PieLegendChart(QWidget* parent = nullptr);

    const QList<BasicChartElement>& elements() const { return m_elements; }
    void setElements(const QList<BasicChartElement>& elements) { m_elements = elements; }
    bool showRevenue() const { return m_showRevenue; }
    void setShowRevenue(bool showRevenue) { m_showRevenue = showRevenue; }
    double totalValue() const { return m_totalValue; }
    void setTotalValue(double total) { m_totalValue = total; }

    static double lineHeight();
    PieChartGeometry::LegendLayout layout() const;
    int numberOfColumns() const { return layout().columns; }
    // The entries drawn: all of them, or as many as fit with the rest summed in the last.
    QList<BasicChartElement> shownElements() const;

protected:
    void redraw(QPainter& painter) override;

private:
    void drawLegendItem(QPainter& painter, const BasicChartElement& element, double x, double y,
                        double width);

    QList<BasicChartElement> m_elements;
    bool m_showRevenue = false;
    double m_totalValue = 1.0;
};

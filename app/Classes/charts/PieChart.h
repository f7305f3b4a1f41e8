#pragma once

#include "app/Classes/charts/ChartBaseView.h"
#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/PieChartGeometry.h"

#include <QtCore/QList>

#include <optional>

class PlatformToolTip;
class QVariantAnimation;

// The shares of a set of values as a ring of arcs clockwise from twelve o'clock, with the
// total in its middle. New extents animate from the old ones when the owner asks for it.
// The pie chart with legend creates and feeds it.
class PieChart : public ChartBaseView {
public:
    static constexpr double animationSpeed = 0.5;
    static constexpr double textSpacing = 6;

    explicit PieChart(QWidget* parent = nullptr);

    double totalValue() const { return m_totalValue; }
    void setTotalValue(double total) { m_totalValue = total; }
    bool elementsChanged() const { return m_elementsChanged; }
    void setElementsChanged(bool changed) { m_elementsChanged = changed; }
    const QList<BasicChartElement>& elements() const { return m_elements; }
    void setElements(const QList<BasicChartElement>& elements) { m_elements = elements; }
    bool showRevenue() const { return m_showRevenue; }
    void setShowRevenue(bool showRevenue) { m_showRevenue = showRevenue; }

    // The arcs as they stand now, in element order.
    QList<PieChartGeometry::Arc> arcs() const;
    bool isAnimating() const;

protected:
    void redraw(QPainter& painter) override;
    void layoutViews() override;
    void movedTo(const QPointF& position) override;
    void moveEnded() override;

private:
    struct Layer {
        std::optional<BasicChartElement> data;
        QColor color;
        PieChartGeometry::Arc from;
        PieChartGeometry::Arc to;
        PieChartGeometry::Arc current;
    };
    void animateTo(double progress);

    PlatformToolTip* m_toolTip = nullptr;
    QVariantAnimation* m_animation = nullptr;
    double m_totalValue = 0;
    bool m_elementsChanged = false;
    QList<BasicChartElement> m_elements;
    bool m_showRevenue = false;
    QList<Layer> m_layers;
};

#pragma once

#include "app/Classes/dashboards/DashboardElements.h"

#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

namespace DashboardView {

// How a whole splits into parts: one bar of segments as wide as their shares, each with its
// label and value under it. The segments are prepared again at every width.
class BreakdownChart : public QWidget {
public:
    using Element = BreakdownElement;
    static constexpr int kHeight = 60;
    static constexpr double kSegmentHeight = 20;

    BreakdownChart(const QColor& color, const QList<Element>& elements, bool showRevenue,
                   QWidget* parent = nullptr);

    QList<Element> preparedElements(int width) const;
    // The segment's shape: rounded by its corners of the prepared list.
    static QPainterPath segmentPath(const QRectF& rect, int corners);
    // Money or a duration with minutes, by the shared formatters.
    QString valueText(const Element& element) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QList<Element> m_elements;
    bool m_showRevenue;
};

} // namespace DashboardView

#include "app/Classes/dashboards/BreakdownChart.h"

#include "app/Classes/dashboards/DashboardFormatter.h"
#include "app/Classes/dashboards/DashboardStyle.h"
#include "app/Classes/model/ModelEnvironment.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

namespace DashboardView {

namespace {

constexpr double kColumnSpacing = 5;
constexpr double kLabelSpacing = 2;
constexpr double kTrailingInset = 4;

} // namespace

BreakdownChart::BreakdownChart(const QColor& color, const QList<Element>& elements, bool showRevenue,
                               QWidget* parent)
    : QWidget(parent), m_color(color), m_elements(elements), m_showRevenue(showRevenue) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QList<BreakdownChart::Element> BreakdownChart::preparedElements(int width) const {
    return preparedBreakdownElements(m_elements, m_color, width);
}

QPainterPath BreakdownChart::segmentPath(const QRectF& rect, int corners) {
    const double r = std::min({kBreakdownCornerRadius, rect.width() / 2, rect.height() / 2});
    auto radius = [&](int corner) { return (corners & corner) ? r : 0.0; };
    QPainterPath path;
    path.moveTo(rect.left() + radius(topLeft), rect.top());
    path.lineTo(rect.right() - radius(topRight), rect.top());
    path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + radius(topRight)));
    path.lineTo(rect.right(), rect.bottom() - radius(bottomRight));
    path.quadTo(rect.bottomRight(), QPointF(rect.right() - radius(bottomRight), rect.bottom()));
    path.lineTo(rect.left() + radius(bottomLeft), rect.bottom());
    path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - radius(bottomLeft)));
    path.lineTo(rect.left(), rect.top() + radius(topLeft));
    path.quadTo(rect.topLeft(), QPointF(rect.left() + radius(topLeft), rect.top()));
    path.closeSubpath();
    return path;
}

QString BreakdownChart::valueText(const Element& element) const {
    return DashboardFormatter(ModelEnvironment::formatter()).value(element.value, m_showRevenue);
}

QSize BreakdownChart::sizeHint() const {
    return {400, kHeight};
}

void BreakdownChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<Element> prepared = preparedElements(width());
    const QFont font = DashboardStyle::caption();
    const QFontMetricsF metrics(font);
    const QColor textColor = DashboardStyle::titleColor();
    painter.setFont(font);
    double x = 0;
    for (const Element& element : prepared) {
        const double columnWidth = width() * element.percentage;
        const QRectF segment(x, 0, columnWidth, kSegmentHeight);
        painter.fillPath(segmentPath(segment, breakdownSegmentCorners(element, prepared)),
                         element.renderedColor);
        const double leading = breakdownLabelLeadingInset(element, prepared);
        const double textWidth = std::max(0.0, columnWidth - leading - kTrailingInset);
        const double textTop = kSegmentHeight + kColumnSpacing;
        painter.setPen(textColor);
        painter.drawText(QRectF(x + leading, textTop, textWidth, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(element.text, Qt::ElideRight, textWidth));
        const QString value = valueText(element);
        painter.drawText(
            QRectF(x + leading, textTop + metrics.height() + kLabelSpacing, textWidth, metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(value, Qt::ElideRight, textWidth));
        x += columnWidth;
    }
}

} // namespace DashboardView

#include "widget/Classes/VeltWidgetChartView.h"

#include "widget/Classes/WidgetPainting.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace {

constexpr double kLabelHeight = 12;
constexpr double kLabelSpacing = 2;

void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& color) {
    if (rect.height() <= 0 || rect.width() <= 0 || color.alpha() == 0)
        return;
    const double radius = std::min(rect.width(), rect.height()) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
}

} // namespace

VeltChartBar::Geometry VeltChartBar::geometry(const QSizeF& area) const {
    const double W = area.width();
    const double H = area.height();
    const double h = H - 12;
    const double c = m_element.bar1 * h;
    const double u = (h - 1) * m_element.bar2;
    const double full = h * m_element.barBackground;
    Geometry geometry;
    geometry.background = QRectF(0, H - full, W, full - (u > 0 ? c : 0));
    geometry.lower = QRectF(0, H - c, W, c);
    geometry.upper = QRectF(0, H - u - c - 1, W, u);
    geometry.hoursLabel = QRectF(-0.25 * W, std::min(H - u - c - 1, H - full) - 12, 1.5 * W, 12);
    return geometry;
}

void VeltChartBar::paint(QPainter& painter, const QRectF& rect, bool dark) const {
    using namespace WidgetPainting;
    const QRectF area(rect.left(), rect.top(), rect.width(), rect.height() - kLabelHeight - kLabelSpacing);
    const Geometry g = geometry(area.size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.topLeft());
    fillCapsule(painter, g.background, m_element.barBackgroundColor.resolve(dark));
    fillCapsule(painter, g.lower, m_element.bar1Color.resolve(dark));
    fillCapsule(painter, g.upper, m_element.bar2Color.resolve(dark));
    drawLine(painter, g.hoursLabel, m_element.hoursLabel, systemFont(8, QFont::Bold),
             m_element.hoursLabelColor.resolve(dark), Qt::AlignHCenter, 0.5);
    painter.restore();
    drawLine(
        painter,
        QRectF(rect.left() - rect.width() / 2, area.bottom() + kLabelSpacing, rect.width() * 2, kLabelHeight),
        m_element.label, systemFont(10), m_element.labelColor.resolve(dark), Qt::AlignHCenter, 0.0001);
}

QList<QRectF> VeltWidgetChartView::barSlots(const QRectF& rect) const {
    const int count = int(std::min<qsizetype>(m_elements.size(), 7));
    QList<QRectF> result;
    if (count == 0)
        return result;
    const double gap = rect.width() * m_spacing;
    const double width = std::max(0.0, (rect.width() - gap * (count - 1)) / count);
    for (int i = 0; i < count; ++i)
        result.append(QRectF(rect.left() + i * (width + gap), rect.top(), width, rect.height()));
    return result;
}

void VeltWidgetChartView::paint(QPainter& painter, const QRectF& rect, bool dark) const {
    const QList<QRectF> rects = barSlots(rect);
    for (int i = 0; i < rects.size(); ++i)
        VeltChartBar(m_elements.at(i)).paint(painter, rects.at(i), dark);
}

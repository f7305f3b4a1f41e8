#include "app/Classes/dashboards/DashboardStyle.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/Theme.h"

#include "PlinthWidgets/Drawing.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace DashboardStyle {

QFont title(QFont::Weight weight) {
    return Drawing::standardFontOf(22, weight);
}
QFont headline(QFont::Weight weight) {
    return Drawing::standardFontOf(13, weight);
}
QFont subheadline(QFont::Weight weight) {
    return Drawing::standardFontOf(11, weight);
}
QFont caption(QFont::Weight weight) {
    return Drawing::standardFontOf(10, weight);
}

QColor titleColor() {
    Theme::shared();
    return NamedColors::named(QStringLiteral("titleColor"));
}

} // namespace DashboardStyle

DashboardLabel::DashboardLabel(const QString& text, const QFont& font, const QColor& color,
                               double minimumScale, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(font), m_color(color), m_minimumScale(minimumScale) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DashboardLabel::setText(const QString& text) {
    m_text = text;
    updateGeometry();
    update();
}

void DashboardLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

void DashboardLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QFont DashboardLabel::fittedFont() const {
    const double natural = QFontMetricsF(m_font).horizontalAdvance(m_text);
    if (natural <= width() || m_minimumScale >= 1.0 || natural <= 0)
        return m_font;
    QFont fitted = m_font;
    const double scale = std::max(m_minimumScale, double(width()) / natural);
    fitted.setPointSizeF(m_font.pointSizeF() * scale);
    return fitted;
}

QSize DashboardLabel::sizeHint() const {
    const QFontMetricsF metrics(m_font);
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
}

QSize DashboardLabel::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void DashboardLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont font = fittedFont();
    painter.setFont(font);
    painter.setPen(m_color);
    const QString shown = QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, width());
    Drawing::drawTextLine(painter, rect(), m_alignment, shown);
}

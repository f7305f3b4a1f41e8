#include "widget/Classes/WidgetPainting.h"

#include "widget/Classes/WidgetModel.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>

namespace WidgetPainting {

QColor background(bool dark) {
    return dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

QFont systemFont(double pointSize, QFont::Weight weight) {
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QFont font(TextStyle style, QFont::Weight weight) {
    switch (style) {
    case TextStyle::caption2:
        return systemFont(10, weight);
    case TextStyle::caption:
        return systemFont(10, weight);
    case TextStyle::footnote:
        return systemFont(10, weight);
    case TextStyle::callout:
        return systemFont(12, weight);
    case TextStyle::body:
        return systemFont(13, weight);
    case TextStyle::title2:
        return systemFont(17, weight);
    case TextStyle::title:
        return systemFont(22, weight);
    }
    return systemFont(13, weight);
}

void fillBackground(QPainter& painter, const QRectF& rect, bool dark) {
    painter.fillRect(rect, background(dark));
}

void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
              const QColor& color, Qt::Alignment alignment, double minimumScale) {
    QFont used = font;
    const double width = QFontMetricsF(used).horizontalAdvance(text);
    if (width > rect.width() && width > 0) {
        const double scale = std::max(minimumScale, rect.width() / width);
        used.setPointSizeF(std::max(1.0, font.pointSizeF() * scale));
    }
    const QString shown = QFontMetricsF(used).elidedText(text, Qt::ElideRight, rect.width());
    painter.save();
    painter.setFont(used);
    painter.setPen(color);
    painter.drawText(rect, int((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), shown);
    painter.restore();
}

void drawMessage(QPainter& painter, const QRectF& rect, const QString& text, bool dark) {
    painter.save();
    painter.setFont(font(TextStyle::caption2));
    painter.setPen(WidgetColors::primary(dark));
    painter.drawText(rect.adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap, text);
    painter.restore();
}

} // namespace WidgetPainting

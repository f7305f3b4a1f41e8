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

FittedLine fitLine(const QString& text, const QFont& font, double width, double minimumScale) {
    QFont used = font;
    const double smallest = std::max(1.0, font.pointSizeF() * minimumScale);
    double advance = QFontMetricsF(used).horizontalAdvance(text);
    // Glyphs do not grow in proportion to the point size (hinting rounds them), so one
    // proportional step can leave the text a little too wide: step on until it fits.
    while (advance > width && used.pointSizeF() > smallest) {
        const double size = used.pointSizeF();
        used.setPointSizeF(std::max(smallest, std::min(size - 0.25, size * width / advance)));
        advance = QFontMetricsF(used).horizontalAdvance(text);
    }
    return {used, QFontMetricsF(used).elidedText(text, Qt::ElideRight, width)};
}

void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
              const QColor& color, Qt::Alignment alignment, double minimumScale) {
    const FittedLine line = fitLine(text, font, rect.width(), minimumScale);
    painter.save();
    painter.setFont(line.font);
    painter.setPen(color);
    painter.drawText(rect, int((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), line.text);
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

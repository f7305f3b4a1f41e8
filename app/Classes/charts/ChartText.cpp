#include "app/Classes/charts/ChartText.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

namespace ChartText {

QSizeF size(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    return {Drawing::roundedToHalfPoint(metrics.horizontalAdvance(text)),
            Drawing::roundedToHalfPoint(metrics.height())};
}

double width(const QString& text, const QFont& font) {
    return Drawing::roundedToHalfPoint(QFontMetricsF(font).horizontalAdvance(text));
}

void draw(QPainter& painter, const QPointF& position, const QString& text, const QFont& font,
          Qt::Alignment alignment, TextVerticalAlignment verticalAlignment, double maxWidth,
          const QColor& color) {
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    QString shown = text;
    double textWidth = metrics.horizontalAdvance(text);
    if (textWidth > maxWidth) {
        shown = metrics.elidedText(text, Qt::ElideMiddle, std::max(maxWidth, 0.0));
        textWidth = metrics.horizontalAdvance(shown);
    }
    const QRectF box =
        Drawing::anchoredRect(position, QSizeF(textWidth, metrics.height()), alignment, verticalAlignment);
    painter.setFont(font);
    painter.setPen(color);
    // Read in the text's own direction: a figure such as "−90:15" or "0 mi" holds no
    // right-to-left letter, and read as a right-to-left window reads its sign and unit would
    // change sides.
    const Qt::LayoutDirection windowDirection = painter.layoutDirection();
    painter.setLayoutDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(QPointF(box.x(), box.y() + metrics.ascent()), shown);
    painter.setLayoutDirection(windowDirection);
}

} // namespace ChartText

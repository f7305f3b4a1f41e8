#include "app/Classes/charts/ChartTexts.h"

#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/DurationFormatter.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

namespace ChartTexts {

QString valueText(double value, bool showRevenue) {
    if (showRevenue)
        return formatCurrency(value);
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->duration->stringFrom(value, true) : QString();
}

QSizeF lineSize(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    return {Drawing::roundedToHalfPoint(metrics.horizontalAdvance(text)),
            Drawing::roundedToHalfPoint(metrics.height())};
}

void drawLine(QPainter& painter, const QPointF& position, const QString& text, const QFont& font,
              Qt::Alignment alignment, TextVerticalAlignment verticalAlignment, const QColor& color) {
    // A box far wider than any label, placed so that the alignment anchors the text at
    // `position`: the text is shaped once, by the drawing itself. The alignment is absolute:
    // a right-to-left painter would otherwise turn it round and put the text at the box's far
    // end, out of sight.
    constexpr double room = 100000;
    const double lineHeight = QFontMetricsF(font).height();
    double x = position.x();
    int flags = Qt::TextSingleLine | Qt::TextDontClip | Qt::AlignTop | Qt::AlignAbsolute;
    if (alignment & Qt::AlignRight) {
        x -= room;
        flags |= Qt::AlignRight;
    } else if (alignment & Qt::AlignHCenter) {
        x -= room / 2;
        flags |= Qt::AlignHCenter;
    } else {
        flags |= Qt::AlignLeft;
    }
    double y = position.y();
    if (verticalAlignment == TextVerticalAlignment::center)
        y -= lineHeight / 2;
    else if (verticalAlignment == TextVerticalAlignment::bottom)
        y -= lineHeight;
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(x, y, room, lineHeight), flags, text);
}

} // namespace ChartTexts

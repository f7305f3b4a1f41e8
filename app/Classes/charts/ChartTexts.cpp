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
    return {Drawing::roundedToHalfPoint(metrics.horizontalAdvance(text)), Drawing::roundedToHalfPoint(metrics.height())};
}

void drawLine(QPainter& painter, const QPointF& position, const QString& text, const QFont& font,
              Qt::Alignment alignment, TextVerticalAlignment verticalAlignment, const QColor& color) {
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    double x = position.x();
    if (alignment & Qt::AlignRight)
        x -= width;
    else if (alignment & Qt::AlignHCenter)
        x -= width / 2;
    double y = position.y();
    if (verticalAlignment == TextVerticalAlignment::center)
        y -= metrics.height() / 2;
    else if (verticalAlignment == TextVerticalAlignment::bottom)
        y -= metrics.height();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(x, y + metrics.ascent()), text);
}

} // namespace ChartTexts

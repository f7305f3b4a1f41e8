#include "app/Classes/export/pdf/PDFBarChart.h"

#include "app/Classes/charts/ChartGeometry.h"
#include "app/Classes/export/pdf/PDFGenerator.h"
#include "app/Classes/settings/DateFormatter.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <QtGui/QPainter>

#include <limits>

void PDFBarChart::draw(const PDFGenerator& generator, const QRectF& rect) const {
    QPainter* painter = generator.pdfContext();
    if (!painter)
        return;
    const PDFGenerator::Font labelFont = PDFGenerator::Font::small;
    const double unbounded = std::numeric_limits<double>::infinity();
    const double labelHeight =
        generator.sizeForText(QStringLiteral("0"), labelFont, unbounded, false).height();
    const QRectF content(rect.x() + leftAxisPadding, rect.y(), rect.width() - leftAxisPadding - rightPadding,
                         rect.height() - labelHeight - 4);
    const int slots = ChartGeometry::slotCount(startDate, endDate, groupingMode);
    const std::optional<ChartGeometry::SlotLayout> layout = ChartGeometry::slotLayout(content.width(), slots);
    QList<ChartElement> drawn;
    for (const ChartElement& element : elements) {
        if (ChartGeometry::isDrawable(element) &&
            ChartGeometry::elementIndex(element.date, startDate, endDate, groupingMode))
            drawn.append(element);
    }
    generator.drawLine(content.bottomLeft(), content.bottomRight(), generator.veryLightTextColor(), 1.0);
    if (drawn.isEmpty() || !layout) {
        generator.drawText(content.center(), localized(QStringLiteral("StatisticsNoChartData")),
                           PDFGenerator::Font::regular, Qt::AlignHCenter, TextVerticalAlignment::center,
                           unbounded, generator.lightTextColor(), false);
        return;
    }
    const ChartGeometry::ValueRange range =
        ChartGeometry::valueRange(drawn, true, startDate, endDate, groupingMode, slots);
    const double span = range.maximum - range.minimum;
    for (const ChartGeometry::ValueLine& line : ChartGeometry::valueLines(
             range.minimum, range.maximum, content.height(), labelHeight * 2, showRevenue)) {
        const double y = content.y() + line.y;
        generator.drawLine(QPointF(content.left(), y), QPointF(content.right(), y),
                           generator.veryLightTextColor(), 0.5);
        generator.drawText(QPointF(content.left() - 4, y), valueText ? valueText(line.value) : QString(),
                           labelFont, Qt::AlignRight, TextVerticalAlignment::center, leftAxisPadding - 4,
                           generator.lightTextColor(), false);
    }
    // Bars of one slot stack, as the chart views draw them.
    QList<double> stacked(slots, 0.0);
    for (const ChartElement& element : std::as_const(drawn)) {
        const int slot = *ChartGeometry::elementIndex(element.date, startDate, endDate, groupingMode);
        const double x = content.x() + ChartGeometry::elementStart(0, layout->elementWidth,
                                                                   layout->elementSpacing, slot, slots);
        const double height = span > 0 ? std::max(0.0, element.value) / span * content.height() : 0;
        const double bottom = content.bottom() - stacked[slot];
        painter->fillRect(QRectF(x, bottom - height, layout->elementWidth, height), element.color);
        stacked[slot] += height;
    }
    const QList<QDateTime> dates = ChartGeometry::slotDates(startDate, groupingMode, slots);
    // As the charts on screen: the days of a week or less with their weekdays.
    DateFormatter labels;
    if (groupingMode == DateGroupingMode::day && slots <= 7)
        labels.setLocalizedDateFormatFromTemplate(QStringLiteral("dE"));
    else
        labels.setDateFormat(groupingMode == DateGroupingMode::day ? QStringLiteral("d")
                                                                   : QStringLiteral("MMM"));
    // The calendar's week number, as the program's charts show it: by the locale's week rules
    // and the first weekday set, where ISO numbers run one behind for weeks from Sunday.
    const QString week = localized(QStringLiteral("CalendarWeekShort")) + QLatin1Char(' ');
    const QString widest =
        groupingMode == DateGroupingMode::week ? week + QStringLiteral("52") : QStringLiteral("W52");
    const double sample = generator.sizeForText(widest, labelFont, unbounded, false).width();
    const int every = std::max(1, int(std::ceil(sample / (layout->elementWidth + layout->elementSpacing))));
    for (int slot = 0; slot < slots; slot += every) {
        const QString text = groupingMode == DateGroupingMode::week
                                 ? week + QString::number(Date::calendarWeek(dates[slot]))
                                 : labels.string(dates[slot]);
        const double x =
            content.x() +
            ChartGeometry::elementStart(0, layout->elementWidth, layout->elementSpacing, slot, slots) +
            layout->elementWidth / 2;
        generator.drawText(QPointF(x, content.bottom() + 4), text, labelFont, Qt::AlignHCenter,
                           TextVerticalAlignment::top, unbounded, generator.lightTextColor(), false);
    }
}

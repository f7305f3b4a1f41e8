#include "app/Classes/charts/ChartEventAxis.h"

#include "app/Classes/charts/ChartTexts.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/settings/DateFormatter.h"

#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/Drawing.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <algorithm>
#include <limits>

namespace {

QFont markerFont(double size) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

} // namespace

ChartEventAxis::ChartEventAxis(bool showDateChangeEvents, double fontSize, QWidget* parent)
    : PlatformView(parent), m_showDateChangeEvents(showDateChangeEvents), m_fontSize(fontSize),
      m_startDate(QDateTime::currentDateTime()), m_endDate(m_startDate),
      m_slots(std::make_shared<ChartGeometry::SlotCache>()) {}

void ChartEventAxis::setLeftPadding(double padding) {
    m_leftPadding = padding;
    setViewNeedsRedraw(true);
}

void ChartEventAxis::setElementWidth(double width) {
    m_elementWidth = width;
    setViewNeedsRedraw(true);
}

void ChartEventAxis::setElementSpacing(double spacing) {
    m_elementSpacing = spacing;
    setViewNeedsRedraw(true);
}

void ChartEventAxis::setStartDate(const QDateTime& date) {
    m_startDate = date;
    setViewNeedsRedraw(true);
}

void ChartEventAxis::setEndDate(const QDateTime& date) {
    m_endDate = date;
    setViewNeedsRedraw(true);
}

void ChartEventAxis::setGroupingMode(DateGroupingMode mode) {
    if (mode != m_groupingMode)
        m_dateChangeEvents.reset();
    m_groupingMode = mode;
    setViewNeedsLayout(true);
}

void ChartEventAxis::shareSlots(std::shared_ptr<ChartGeometry::SlotCache> slots) {
    m_slots = std::move(slots);
}

void ChartEventAxis::setDates(const QList<QDateTime>& dates) {
    // A layout hands the same dates again: their events stay.
    if (dates != m_dates)
        m_dateChangeEvents.reset();
    m_dates = dates;
    setViewNeedsRedraw(true);
}

void ChartEventAxis::setEvents(const QList<ChartEvent>& events) {
    m_events = events;
    setViewNeedsRedraw(true);
}

std::optional<int> ChartEventAxis::elementIndex(const QDateTime& date) const {
    return m_slots->index(m_startDate, m_endDate, m_groupingMode).indexOf(date);
}

QList<ChartEvent> ChartEventAxis::dateChangeEvents(const QList<QDateTime>& dates, DateGroupingMode grouping) {
    QList<ChartEvent> events;
    if (dates.isEmpty())
        return events;
    DateFormatter weekFormatter;
    weekFormatter.setDateFormat(QStringLiteral("'") + localized(QStringLiteral("CalendarWeekShort")) +
                                QStringLiteral("' w"));
    DateFormatter monthFormatter;
    monthFormatter.setLocalizedDateFormatFromTemplate(QStringLiteral("MMMM"));
    DateFormatter yearFormatter;
    yearFormatter.setLocalizedDateFormatFromTemplate(QStringLiteral("yyyy"));
    DateComponents previous = Date::dateComponentsFromDate(dates.first());
    for (const QDateTime& date : dates) {
        const DateComponents c = Date::dateComponentsFromDate(date);
        const DateFormatter* formatter = nullptr;
        switch (grouping) {
        case DateGroupingMode::day:
            if (c.weekOfYear != previous.weekOfYear)
                formatter = &weekFormatter;
            else if (c.month != previous.month)
                formatter = &monthFormatter;
            break;
        case DateGroupingMode::week:
            if (c.month != previous.month)
                formatter = &monthFormatter;
            break;
        case DateGroupingMode::month:
            if (c.year != previous.year)
                formatter = &yearFormatter;
            break;
        }
        if (formatter)
            events.append({formatter->string(date), date, std::nullopt, ChartEvent::DateAlignment::left});
        previous = c;
    }
    return events;
}

QList<ChartEventAxis::PlacedMarker> ChartEventAxis::placedMarkers() const {
    QList<ChartEvent> markers = m_events;
    if (m_showDateChangeEvents) {
        if (!m_dateChangeEvents)
            m_dateChangeEvents = dateChangeEvents(m_dates, m_groupingMode);
        markers += *m_dateChangeEvents;
    }
    std::stable_sort(markers.begin(), markers.end(),
                     [](const ChartEvent& a, const ChartEvent& b) { return a.date < b.date; });
    const QFont font = markerFont(m_fontSize);
    QList<PlacedMarker> placed;
    QRectF lastBox;
    for (const ChartEvent& marker : markers) {
        const std::optional<int> index = elementIndex(marker.date);
        if (!index)
            continue;
        const double centre =
            m_leftPadding + (m_elementWidth + m_elementSpacing) * *index + m_elementWidth / 2;
        double x = centre;
        if (marker.dateAlignment == ChartEvent::DateAlignment::left)
            x = centre - (m_elementWidth / 2 + m_elementSpacing / 2);
        else if (marker.dateAlignment == ChartEvent::DateAlignment::right)
            x = centre + (m_elementWidth / 2 + m_elementSpacing / 2);
        const QSizeF nameSize = ChartTexts::lineSize(marker.name, font);
        const QRectF box(x, 0, nameSize.width() + 10 + (marker.color ? 18 : 0), nameSize.height());
        if ((!lastBox.isNull() && box.intersects(lastBox)) || box.right() > width())
            continue;
        placed.append({marker, x, box});
        lastBox = box;
    }
    return placed;
}

void ChartEventAxis::redraw(QPainter& painter) {
    const QFont font = markerFont(m_fontSize);
    const QColor lineColor = NamedColors::named(QStringLiteral("titleColor"), 0.2);
    const QColor textColor = NamedColors::named(QStringLiteral("titleColor"), 0.5);
    const QList<PlacedMarker> markers = placedMarkers();
    // The dashes (5 points drawn, 2 left out, a point wide) as plain rectangles: a stroked
    // dash pattern costs more than the rest of a year's chart.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PlacedMarker& marker : markers) {
        for (double y = 0; y < height(); y += 7)
            painter.fillRect(QRectF(marker.x - 0.5, y, 1.0, std::min(5.0, height() - y)), lineColor);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const PlacedMarker& marker : markers) {
        double textStart = marker.x + 5;
        if (marker.event.color) {
            Drawing::drawCircle(painter, QRectF(marker.x + 10, marker.labelBox.height() / 2 - 4, 8, 8),
                                *marker.event.color, true);
            textStart = marker.x + 23;
        }
        ChartTexts::drawLine(painter, QPointF(textStart, 0), marker.event.name, font, Qt::AlignLeft,
                             TextVerticalAlignment::top, textColor);
    }
}

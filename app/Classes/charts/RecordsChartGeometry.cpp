#include "app/Classes/charts/RecordsChartGeometry.h"

#include "Plinth/Date.h"

#include <algorithm>
#include <cmath>

namespace RecordsChartGeometry {

namespace {

constexpr double kColumnInset = 4;
// Bars stop this far above the bottom, where the axis and its labels lie.
constexpr double kAxisRoom = 30;

QDateTime nextDay(const QDateTime& day) {
    return Date::startOfDay(Date::dateByAddingInterval(day, Date::DurationInterval::day, 1));
}

// x of a moment on an axis from `from` over `seconds` across `width`, halves away from zero.
double axisX(const QDateTime& moment, const QDateTime& from, double seconds, double width) {
    const double share = std::clamp(double(from.secsTo(moment)) / seconds, 0.0, 1.0);
    return std::round(width * share) + axisInset;
}

} // namespace

QString dayKey(const QDateTime& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QList<Column> columns(const QDateTime& start, const QDateTime& end, const QSizeF& size) {
    QList<Column> result;
    const double seconds = double(start.secsTo(end));
    if (!(seconds > 0))
        return result;
    for (QDateTime day = Date::startOfDay(start); day < end;) {
        const QDateTime next = nextDay(day);
        const double f0 = std::clamp(double(start.secsTo(day)) / seconds, -1.0, 2.0);
        const double f1 = std::clamp(double(start.secsTo(Date::endOfDay(day))) / seconds, -1.0, 2.0);
        QRectF frame(f0 * size.width() + kColumnInset, 0,
                     f1 * size.width() - f0 * size.width() - 2 * kColumnInset, size.height());
        if (!(frame.width() > 0) || !std::isfinite(frame.width()))
            frame = QRectF();
        result.append({dayKey(day), day, next, frame});
        day = next;
    }
    return result;
}

QList<qsizetype> columnsOf(const QList<Column>& columns, const QDateTime& start, const QDateTime& end,
                           bool dashed) {
    QList<qsizetype> result;
    auto column =
        std::upper_bound(columns.cbegin(), columns.cend(), start,
                         [](const QDateTime& moment, const Column& column) { return moment < column.next; });
    for (; column != columns.cend() && column->day <= end; ++column) {
        if (dashed && start < column->day)
            break;
        result.append(column - columns.cbegin());
    }
    return result;
}

ColumnLayout layoutColumn(const QList<Bar>& bars, const QDateTime& day, const QSizeF& size) {
    ColumnLayout layout;
    layout.rects.resize(bars.size());
    if (bars.isEmpty())
        return layout;
    QDateTime earliest = bars.first().start;
    QDateTime latest = bars.first().end;
    for (const Bar& bar : bars) {
        earliest = std::min(earliest, bar.start);
        latest = std::max(latest, bar.end);
    }
    // In UTC, where comparing and subtracting take no time-zone work per bar.
    const QDateTime rangeStart = std::max(earliest, Date::startOfDay(day)).toUTC();
    const QDateTime rangeEnd = std::min(latest, Date::endOfDay(day)).toUTC();
    const double seconds = double(rangeStart.secsTo(rangeEnd));
    if (!(seconds > 0))
        return layout;
    layout.rangeStart = rangeStart;
    layout.rangeEnd = rangeEnd;
    const double width = size.width() - 2 * axisInset;
    double y = firstRowTop;
    double previousEnd = 0;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        double a = axisX(bars[i].start, rangeStart, seconds, width);
        const double unadjusted = a;
        if (unadjusted < previousEnd)
            y += rowStep;
        if (unadjusted - previousEnd >= 0 && unadjusted - previousEnd < 1)
            a += 1;
        if (size.height() - kAxisRoom < y)
            continue;
        const double b = axisX(bars[i].end, rangeStart, seconds, width);
        previousEnd = b;
        layout.rects[i] = QRectF(a, y, b - a, barHeight);
    }
    return layout;
}

QList<int> hits(const QList<std::optional<QRectF>>& rects, const QPointF& position) {
    QList<int> result;
    for (qsizetype i = 0; i < rects.size(); ++i) {
        if (rects[i] && rects[i]->contains(position))
            result.append(int(i));
    }
    return result;
}

QDateTime UtcConverter::toUtc(const QDateTime& date) {
    if (date.timeSpec() != Qt::LocalTime)
        return date.toUTC();
    const QDate day = date.date();
    auto offset = m_dayOffsets.constFind(day);
    if (offset == m_dayOffsets.cend()) {
        const int atStart = QDateTime(day, QTime(0, 0)).offsetFromUtc();
        const int atEnd = QDateTime(day, QTime(23, 59, 59)).offsetFromUtc();
        offset = m_dayOffsets.insert(day, atStart == atEnd ? std::optional<int>(atStart) : std::nullopt);
    }
    if (!*offset)
        return date.toUTC();
    const qint64 wallClock = QDateTime(day, date.time(), Qt::UTC).toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(wallClock - qint64(**offset) * 1000, Qt::UTC);
}

} // namespace RecordsChartGeometry

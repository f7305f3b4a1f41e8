#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <optional>

// The records day chart's columns and bars as plain functions of dates and sizes.
namespace RecordsChartGeometry {

// A day's key, "yyyyMMdd".
QString dayKey(const QDateTime& date);

struct Column {
    QString key;
    QDateTime day;
    // The start of the following day.
    QDateTime next;
    // Empty when the column has no positive width.
    QRectF frame;
};
// One column per calendar day from `start`'s day while the day begins before `end`; none when
// the period is empty or runs backwards.
QList<Column> columns(const QDateTime& start, const QDateTime& end, const QSizeF& size);

// The columns (with days in UTC for speed) a bar is listed in: every day from its start's to its end's, or
// only its first day for a dashed bar. A search over the columns' days, so that thousands of bars take no
// calendar work.
QList<qsizetype> columnsOf(const QList<Column>& columns, const QDateTime& start, const QDateTime& end,
                           bool dashed);

struct Bar {
    QDateTime start;
    QDateTime end;
};
// The bars of one column on its own time axis. Bars in UTC are laid out fastest.
struct ColumnLayout {
    // The ends of the time axis; none when the column has no bars or no time between them.
    std::optional<QDateTime> rangeStart;
    std::optional<QDateTime> rangeEnd;
    // Per bar, in order: where it is drawn, none for a bar that finds no room.
    QList<std::optional<QRectF>> rects;
};
constexpr double axisInset = 20;
constexpr double rowStep = 11;
constexpr double barHeight = 8;
constexpr double firstRowTop = 40;
ColumnLayout layoutColumn(const QList<Bar>& bars, const QDateTime& day, const QSizeF& size);

// The bars whose drawn rectangles hold the point, in order.
QList<int> hits(const QList<std::optional<QRectF>>& rects, const QPointF& position);

// Turns local times into UTC by the offset of their day, which is known once per day, and
// asks the time zone itself only on days when the clocks change. Converting each bar's ends
// one by one costs the time zone's work thousands of times a layout.
class UtcConverter {
public:
    QDateTime toUtc(const QDateTime& date);

private:
    // Seconds east of UTC for the whole day; none for a day when the clocks change.
    QHash<QDate, std::optional<int>> m_dayOffsets;
};

} // namespace RecordsChartGeometry

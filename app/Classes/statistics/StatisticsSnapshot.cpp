#include "app/Classes/statistics/StatisticsSnapshot.h"

#include "app/Classes/statistics/StatsRecords.h"

#include "Plinth/Date.h"

namespace {

QString digits(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

bool StatisticsSnapshot::sessionIsAdmin() const {
    return sessionMember && sessionMember->role() == TeamMember::Role::admin;
}

QString StatisticsSnapshot::dayKey(const QDateTime& date) const {
    const DateComponents parts = calendar.components(date);
    return digits(parts.year, 4) + digits(parts.month, 2) + digits(parts.day, 2);
}

QString StatisticsSnapshot::unitKey(const QDateTime& date) const {
    const DateComponents parts = calendar.components(date);
    switch (dateGroupingMode) {
    case DateGroupingMode::day:
        break;
    case DateGroupingMode::week:
        // The week-based year: the days of a week across New Year share one key.
        return digits(parts.yearForWeekOfYear, 4) + digits(parts.weekOfYear, 2);
    case DateGroupingMode::month:
        return digits(parts.year, 4) + digits(parts.month, 2);
    }
    return digits(parts.year, 4) + digits(parts.month, 2) + digits(parts.day, 2);
}

qint64 StatisticsSnapshot::numberOfUnits() const {
    switch (dateGroupingMode) {
    case DateGroupingMode::day:
        break;
    case DateGroupingMode::week:
        return calendar.difference(DateCalendar::Unit::WeekOfYear, filter.startDate,
                                   Date::endOfWeek(filter.endDate));
    case DateGroupingMode::month:
        return calendar.difference(DateCalendar::Unit::Month, filter.startDate,
                                   Date::endOfMonth(filter.endDate));
    }
    return calendar.difference(DateCalendar::Unit::Day, filter.startDate, filter.endDate);
}

QString StatisticsSnapshot::groupingKey(const StatsRecord& record, bool withDate) const {
    if (!record.timeStart)
        return {};
    const QString prefix = withDate ? unitKey(*record.timeStart) : QString();
    const int grouping = recordGrouping < 0 || recordGrouping > 3 ? 1 : recordGrouping;
    return prefix + (record.task ? record.task->groupKeys[grouping] : QString());
}

DateGroupingMode StatisticsSnapshot::groupingMode(const QDateTime& start, const QDateTime& end) {
    // Whole days: a calendar month from its first instant to its last second is at most 30.
    const qint64 days = Date::calendar().difference(DateCalendar::Unit::Day, start, end);
    if (days <= 31)
        return DateGroupingMode::day;
    if (days <= 93)
        return DateGroupingMode::week;
    return DateGroupingMode::month;
}

#include "app/Classes/model/entities/RecurringPeriod.h"

#include "Plinth/Date.h"

#include <algorithm>

std::optional<RecurringPeriod> decodeRecurringPeriod(qint64 value) {
    // Tested as unsigned, so that negative values fall out with the too large ones.
    const quint64 raw = quint64(value);
    if (raw <= 99)
        return RecurringPeriod{RecurringPeriod::Kind::none, 0};
    if (raw <= 199)
        return RecurringPeriod{RecurringPeriod::Kind::daily, 0};
    if (raw <= 299)
        return RecurringPeriod{RecurringPeriod::Kind::weekly, std::clamp(int(raw - 200), 1, 7)};
    if (raw <= 399)
        return RecurringPeriod{RecurringPeriod::Kind::monthly, std::clamp(int(raw - 300), 1, 28)};
    if (raw <= 999)
        return RecurringPeriod{RecurringPeriod::Kind::yearly, std::clamp(int(raw - 400), 1, 12)};
    return std::nullopt;
}

qint64 encodeRecurringPeriod(const RecurringPeriod& period) {
    switch (period.kind) {
    case RecurringPeriod::Kind::none:
        return 0;
    case RecurringPeriod::Kind::daily:
        return 100;
    case RecurringPeriod::Kind::weekly:
        return 200 + period.parameter;
    case RecurringPeriod::Kind::monthly:
        return 300 + period.parameter;
    case RecurringPeriod::Kind::yearly:
        return 400 + period.parameter;
    }
    return 0;
}

bool isRecurringValue(qint64 value) {
    const std::optional<RecurringPeriod> period = decodeRecurringPeriod(value);
    return period && encodeRecurringPeriod(*period) != 0;
}

std::optional<DateRange> recurrenceInterval(const QDateTime& date, qint64 offset,
                                            const RecurringPeriod& period) {
    using Date::DurationInterval;
    // Periods start on a day's first instant, which is not always 00:00: a step from one
    // start keeps its time of day, so each step lands on the start of its day again.
    const auto startOfDayMovedBy = [](const QDateTime& start, DurationInterval interval, qint64 amount) {
        return Date::startOfDay(Date::dateByAddingInterval(start, interval, amount));
    };
    QDateTime start;
    DurationInterval unit = DurationInterval::day;
    switch (period.kind) {
    case RecurringPeriod::Kind::none:
        return std::nullopt;
    case RecurringPeriod::Kind::daily:
        start = Date::startOfDay(date);
        break;
    case RecurringPeriod::Kind::weekly: {
        unit = DurationInterval::week;
        const QDateTime weekStart = Date::startOfWeek(date);
        const int weekday = Date::dateComponentsFromDate(weekStart).weekday;
        // The chosen weekday within the calendar's week, never before its first day: a week
        // from Sunday where weeks begin on Monday would otherwise end before the date.
        const int ahead = ((period.parameter - (weekday > 0 ? weekday : 1)) % 7 + 7) % 7;
        start = startOfDayMovedBy(weekStart, DurationInterval::day, ahead);
        break;
    }
    case RecurringPeriod::Kind::monthly:
        unit = DurationInterval::month;
        start = startOfDayMovedBy(Date::startOfMonth(date), DurationInterval::day, period.parameter - 1);
        break;
    case RecurringPeriod::Kind::yearly:
        unit = DurationInterval::year;
        start = startOfDayMovedBy(Date::startOfYear(date), DurationInterval::month, period.parameter - 1);
        break;
    }
    if (start > date)
        start = startOfDayMovedBy(start, unit, -1);
    start = startOfDayMovedBy(start, unit, offset);
    // The end follows from the start on every path: moving an end by months or years would
    // keep a month's last day at 28, 29 or 30 where the period runs longer.
    return DateRange{start, startOfDayMovedBy(start, unit, 1).addSecs(-1)};
}

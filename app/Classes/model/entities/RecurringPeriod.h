#pragma once

#include "app/Classes/model/entities/DataFilter.h"

#include <QtCore/QDateTime>

#include <optional>

// The period over which a planned time or budget repeats, as stored in `recurringPeriod`:
// 0 none, 100 daily, 200 + weekday (1 Sunday ... 7), 300 + day of month (1 ... 28),
// 400 + month (1 ... 12).
struct RecurringPeriod {
    enum class Kind { none, daily, weekly, monthly, yearly };

    Kind kind = Kind::none;
    // Weekday, day of month or month; 0 for none and daily.
    int parameter = 0;

    bool operator==(const RecurringPeriod& other) const = default;
};

// None for values below 0 or from 1000 on.
std::optional<RecurringPeriod> decodeRecurringPeriod(qint64 value);
qint64 encodeRecurringPeriod(const RecurringPeriod& period);
// Whether the stored value means a real recurrence.
bool isRecurringValue(qint64 value);
// The period of the kind that holds `date`, moved by `offset` whole periods; none for `none`.
std::optional<DateRange> recurrenceInterval(const QDateTime& date, qint64 offset,
                                            const RecurringPeriod& period);

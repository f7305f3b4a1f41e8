#pragma once

#include <QtCore/QtGlobal>

#include <optional>

// The kinds of period the period menus offer and the records filter keeps. The fixed kinds
// start at the current period and then move; the "this" kinds always hold now; custom
// keeps the range the user set.
enum class CustomDateInterval : int {
    year = 0,
    quarter = 1,
    month = 2,
    week = 3,
    day = 4,
    thisWeek = 5,
    thisMonth = 6,
    thisQuarter = 7,
    thisYear = 8,
    custom = 9,
};

// None outside 0 to 9.
inline std::optional<CustomDateInterval> customDateIntervalFromRawValue(qint64 rawValue) {
    if (rawValue < int(CustomDateInterval::year) || rawValue > int(CustomDateInterval::custom))
        return std::nullopt;
    return CustomDateInterval(rawValue);
}

#pragma once

#include <optional>

// What one element slot of a chart covers.
enum class DateGroupingMode { day = 0, week = 1, month = 2 };
// None outside 0 to 2.
inline std::optional<DateGroupingMode> dateGroupingModeFromRaw(int raw) {
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return DateGroupingMode(raw);
}

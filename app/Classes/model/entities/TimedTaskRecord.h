#pragma once

#include "app/Classes/model/entities/ATaskRecord.h"

#include <utility>

// A time entry: its duration rounded by its task's rule, paid at the task's hourly rate.
class TimedTaskRecord : public ATaskRecord {
    VELT_ENTITY(TimedTaskRecord)

public:
    // By the task's method and step; a missing step or one of 0 is a minute. Without a
    // timed task: down to whole minutes.
    double roundedDuration() const override;
    double revenue() const override;
    // The same rules for `seconds` worked on `task`, for records read without being made.
    static double roundedSeconds(double seconds, const ATask* task);
    static double revenueOf(double roundedSeconds, const ATask* task);
    // The rule itself: `step` seconds, `method` 0 down, 1 to the nearest, 2 up.
    static double roundedSeconds(double seconds, double step, qint64 method);
    // The task's step and method as `roundedSeconds` reads them.
    static std::pair<double, qint64> roundingOf(const ATask* task);
};

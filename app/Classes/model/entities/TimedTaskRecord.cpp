#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "app/Classes/model/entities/TimedTask.h"

#include <cmath>

double TimedTaskRecord::roundedDuration() const {
    const double seconds = duration();
    const auto* task = dynamic_cast<const TimedTask*>(relatedTask());
    double step = 60;
    qint64 method = 0;
    if (task) {
        // A missing step or one of 0 (never offered, but possible in stored or synced
        // data) means no rounding rather than a division by zero.
        step = double(task->intValue(QStringLiteral("roundingMinutes"), 0)) * 60.0;
        method = task->intValue(QStringLiteral("roundingMethod"), 0);
    }
    if (step <= 0)
        return seconds;
    if (method == 2)
        return step * std::ceil(seconds / step);
    if (method != 0)
        return step * std::round(seconds / step);
    return step * std::floor(seconds / step);
}

double TimedTaskRecord::revenue() const {
    const auto* task = dynamic_cast<const TimedTask*>(relatedTask());
    const double rate = task ? task->doubleValue(QStringLiteral("hourlyRate")) : 0.0;
    return roundedDuration() * (rate / 3600.0);
}

#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "app/Classes/model/entities/TimedTask.h"

#include <cmath>

double TimedTaskRecord::roundedDuration() const {
    return roundedSeconds(duration(), relatedTask());
}

double TimedTaskRecord::roundedSeconds(double seconds, const ATask* anyTask) {
    const auto [step, method] = roundingOf(anyTask);
    return roundedSeconds(seconds, step, method);
}

std::pair<double, qint64> TimedTaskRecord::roundingOf(const ATask* anyTask) {
    const auto* task = dynamic_cast<const TimedTask*>(anyTask);
    double step = 60;
    qint64 method = 0;
    if (task) {
        // A step of 0 is never offered but can arrive in stored or synced data; it is
        // read like a missing one rather than divided by.
        const qint64 minutes = task->intValue(QStringLiteral("roundingMinutes"), 0);
        if (minutes != 0)
            step = double(minutes) * 60.0;
        method = task->intValue(QStringLiteral("roundingMethod"), 0);
    }
    return {step, method};
}

double TimedTaskRecord::roundedSeconds(double seconds, double step, qint64 method) {
    if (method == 2)
        return step * std::ceil(seconds / step);
    if (method != 0)
        return step * std::round(seconds / step);
    return step * std::floor(seconds / step);
}

double TimedTaskRecord::revenue() const {
    return revenueOf(roundedDuration(), relatedTask());
}

double TimedTaskRecord::revenueOf(double roundedSeconds, const ATask* anyTask) {
    const auto* task = dynamic_cast<const TimedTask*>(anyTask);
    const double rate = task ? task->doubleValue(QStringLiteral("hourlyRate")) : 0.0;
    return roundedSeconds * (rate / 3600.0);
}

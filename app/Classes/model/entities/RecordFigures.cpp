#include "app/Classes/model/entities/RecordFigures.h"

#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/Clock.h"

RecordFigures RecordFigures::of(const QString& entityName, const std::optional<QDateTime>& start,
                                const std::optional<QDateTime>& end, double traveledDistance,
                                const ATask* task) {
    const qint64 from = start ? start->toMSecsSinceEpoch() : 0;
    const qint64 to = end ? end->toMSecsSinceEpoch() : Clock::now().toMSecsSinceEpoch();
    const double seconds = double(to - from) / 1000.0;
    if (entityName == TimedTaskRecord::entityName()) {
        const double rounded = TimedTaskRecord::roundedSeconds(seconds, task);
        return {rounded, TimedTaskRecord::revenueOf(rounded, task)};
    }
    if (entityName == MileageTaskRecord::entityName())
        return {seconds, MileageTaskRecord::revenueOf(traveledDistance, task)};
    if (entityName == FixedRateTaskRecord::entityName())
        return {0, FixedRateTaskRecord::revenueOf(task)};
    if (entityName == NonWorkingRecord::entityName() && start && end)
        return {seconds, 0};
    return {};
}

#include "app/Classes/model/entities/RecordFigures.h"

#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/Clock.h"

#include <tuple>

RecordRules::RecordRules(const ATask* task) {
    std::tie(m_step, m_method) = TimedTaskRecord::roundingOf(task);
    if (const auto* timed = dynamic_cast<const TimedTask*>(task))
        m_hourlyRate = timed->doubleValue(QStringLiteral("hourlyRate"));
    if (const auto* mileage = dynamic_cast<const MileageTask*>(task)) {
        m_mileage = true;
        m_kilometerRate = mileage->doubleValue(QStringLiteral("kilometerRate"));
    }
    m_fixedRevenue = FixedRateTaskRecord::revenueOf(task);
}

RecordFigures RecordRules::figures(const QString& entityName, std::optional<qint64> start,
                                   std::optional<qint64> end, double traveledDistance) const {
    const qint64 from = start.value_or(0);
    const qint64 to = end ? *end : Clock::now().toMSecsSinceEpoch();
    const double seconds = double(to - from) / 1000.0;
    if (entityName == TimedTaskRecord::entityName()) {
        const double rounded = TimedTaskRecord::roundedSeconds(seconds, m_step, m_method);
        return {rounded, rounded * (m_hourlyRate / 3600.0)};
    }
    if (entityName == MileageTaskRecord::entityName())
        return {seconds, m_mileage ? m_kilometerRate * (traveledDistance / 1000.0) : 0};
    if (entityName == FixedRateTaskRecord::entityName())
        return {0, m_fixedRevenue};
    if (entityName == NonWorkingRecord::entityName() && start && end)
        return {seconds, 0};
    return {};
}

#include "app/Classes/model/entities/FixedRateTaskRecord.h"

#include "app/Classes/model/entities/FixedRateTask.h"

#include "Plinth/Clock.h"

void FixedRateTaskRecord::awakeFromInsert() {
    setValue(QStringLiteral("timeEnd"), Clock::now());
    ATaskRecord::awakeFromInsert();
}

void FixedRateTaskRecord::checkValuesAndRepair() {
    ATaskRecord::checkValuesAndRepair();
    if (!timeEnd())
        setValue(QStringLiteral("timeEnd"), value(QStringLiteral("timeStart")));
}

double FixedRateTaskRecord::revenue() const {
    return revenueOf(relatedTask());
}

double FixedRateTaskRecord::revenueOf(const ATask* anyTask) {
    const auto* task = dynamic_cast<const FixedRateTask*>(anyTask);
    if (!task)
        return 0;
    return task->doubleValue(QStringLiteral("fixedRate")) * task->doubleValue(QStringLiteral("quantity"));
}

#include "app/Classes/model/entities/MileageTask.h"

#include "app/Classes/model/entities/ATaskRecord.h"

void MileageTask::checkValuesAndRepair() {
    ATask::checkValuesAndRepair();
    if (!value(QStringLiteral("kilometerRate")).isValid())
        setValue(QStringLiteral("kilometerRate"), 0.0);
}

void MileageTask::setupObservers() {
    ATask::setupObservers();
    observe(QStringLiteral("kilometerRate"), [this](const QVariant&, const QVariant&) { invalidateCache(); });
}

double MileageTask::totalDistance(bool onlyLocalUser) const {
    double metres = 0;
    for (ManagedObject* record : toMany(QStringLiteral("records"))) {
        if (onlyLocalUser && record->value(QStringLiteral("userID")).toString() != ATaskRecord::localUserID())
            continue;
        metres += record->value(QStringLiteral("traveledDistance")).toDouble();
    }
    return metres;
}

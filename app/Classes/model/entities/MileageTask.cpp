#include "app/Classes/model/entities/MileageTask.h"

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/ObserverTable.h"

void MileageTask::checkValuesAndRepair() {
    ATask::checkValuesAndRepair();
    if (!value(QStringLiteral("kilometerRate")).isValid())
        setValue(QStringLiteral("kilometerRate"), 0.0);
}

const ObserverTable& MileageTask::observerTable() const {
    static const ObserverTable table =
        ObserverTable(ATask::observerTable())
            .observe<MileageTask>(
                QStringLiteral("kilometerRate"),
                [](MileageTask& task, const QVariant&, const QVariant&) { task.invalidateCache(); });
    return table;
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

#include "app/Classes/model/entities/MileageTaskRecord.h"

#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/ObserverTable.h"

void MileageTaskRecord::checkValuesAndRepair() {
    ATaskRecord::checkValuesAndRepair();
    if (!value(QStringLiteral("traveledDistance")).isValid())
        setValue(QStringLiteral("traveledDistance"), 0.0);
}

const ObserverTable& MileageTaskRecord::observerTable() const {
    static const ObserverTable table =
        ObserverTable(ATaskRecord::observerTable())
            .observe<MileageTaskRecord>(QStringLiteral("traveledDistance"),
                                        [](MileageTaskRecord& record, const QVariant&, const QVariant&) {
                                            record.invalidateTaskCache();
                                        });
    return table;
}

double MileageTaskRecord::roundedDuration() const {
    return duration();
}

double MileageTaskRecord::revenue() const {
    return revenueOf(doubleValue(QStringLiteral("traveledDistance")), relatedTask());
}

double MileageTaskRecord::revenueOf(double meters, const ATask* anyTask) {
    const auto* task = dynamic_cast<const MileageTask*>(anyTask);
    if (!task)
        return 0;
    return task->doubleValue(QStringLiteral("kilometerRate")) * (meters / 1000.0);
}

std::optional<MileageAddressData> MileageTaskRecord::addressInfo() const {
    const QVariant data = value(QStringLiteral("addressData"));
    if (!data.isValid())
        return std::nullopt;
    return MileageAddressData::decode(data.toByteArray());
}

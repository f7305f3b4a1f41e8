#include "app/Classes/model/entities/MileageTaskRecord.h"

#include "app/Classes/model/entities/MileageTask.h"

void MileageTaskRecord::checkValuesAndRepair() {
    ATaskRecord::checkValuesAndRepair();
    if (!value(QStringLiteral("traveledDistance")).isValid())
        setValue(QStringLiteral("traveledDistance"), 0.0);
}

double MileageTaskRecord::roundedDuration() const {
    return duration();
}

double MileageTaskRecord::revenue() const {
    const auto* task = dynamic_cast<const MileageTask*>(relatedTask());
    if (!task)
        return 0;
    return task->doubleValue(QStringLiteral("kilometerRate")) *
           (doubleValue(QStringLiteral("traveledDistance")) / 1000.0);
}

std::optional<MileageAddressData> MileageTaskRecord::addressInfo() const {
    const QVariant data = value(QStringLiteral("addressData"));
    if (!data.isValid())
        return std::nullopt;
    return MileageAddressData::decode(data.toByteArray());
}

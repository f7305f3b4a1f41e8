#pragma once

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/MileageAddressData.h"

// A trip: its distance in metres paid at the task's rate per kilometre; not rounded.
class MileageTaskRecord : public ATaskRecord {
    VELT_ENTITY(MileageTaskRecord)

public:
    void checkValuesAndRepair() override;
    double roundedDuration() const override;
    double revenue() const override;
    // The same rule for `meters` traveled on `task`, for records read without being made.
    static double revenueOf(double meters, const ATask* task);
    // Read from `addressData` on every call; none when it is missing or unreadable.
    std::optional<MileageAddressData> addressInfo() const;

protected:
    // Adds dropping the task's totals when the distance changes.
    const ObserverTable& observerTable() const override;
};

#pragma once

#include "app/Classes/model/entities/ATaskRecord.h"

// A trip: its distance in metres paid at the task's rate per kilometre; not rounded.
class MileageTaskRecord : public ATaskRecord {
    VELT_ENTITY(MileageTaskRecord)

public:
    void checkValuesAndRepair() override;
    double roundedDuration() const override;
    double revenue() const override;
};

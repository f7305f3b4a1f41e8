#pragma once

#include "app/Classes/model/entities/ATaskRecord.h"

// A time entry: its duration rounded by its task's rule, paid at the task's hourly rate.
class TimedTaskRecord : public ATaskRecord {
    VELT_ENTITY(TimedTaskRecord)

public:
    // Without a timed task: down to whole minutes. A task without a step, or with a step
    // of 0, does not round.
    // A missing step means whole minutes; a step of 0 means no rounding.
    double roundedDuration() const override;
    double revenue() const override;
};

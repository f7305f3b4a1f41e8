#pragma once

#include "app/Classes/model/entities/FixedRateTask.h"

// One priced item below a fixed-rate task.
class FixedRateSubTask : public FixedRateTask {
    VELT_ENTITY(FixedRateSubTask)
};

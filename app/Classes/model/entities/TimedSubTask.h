#pragma once

#include "app/Classes/model/entities/TimedTask.h"

// A timed task below another timed task. Its rounding rule always follows its parent.
class TimedSubTask : public TimedTask {
    VELT_ENTITY(TimedSubTask)

public:
    // A request for exactly the rounding method bit or the rounding minutes bit is ignored.
    void addModifierFlags(qint64 flags) override;
};

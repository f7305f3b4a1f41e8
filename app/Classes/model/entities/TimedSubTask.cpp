#include "app/Classes/model/entities/TimedSubTask.h"

void TimedSubTask::addModifierFlags(qint64 flags) {
    if (flags == ModifierFlag::roundingMethod || flags == ModifierFlag::roundingMinutes)
        return;
    TimedTask::addModifierFlags(flags);
}

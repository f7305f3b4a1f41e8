#include "app/Classes/projects/OutlineObjectKind.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"

OutlineObjectKind outlineObjectKind(const AData* object) {
    if (!object)
        return OutlineObjectKind::none;
    if (dynamic_cast<const ProjectCategory*>(object))
        return OutlineObjectKind::category;
    if (dynamic_cast<const Project*>(object))
        return OutlineObjectKind::project;
    if (dynamic_cast<const TimedSubTask*>(object))
        return OutlineObjectKind::timedSubtask;
    if (dynamic_cast<const TimedTask*>(object))
        return OutlineObjectKind::timedTask;
    if (dynamic_cast<const MileageTask*>(object))
        return OutlineObjectKind::mileageTask;
    if (dynamic_cast<const FixedRateSubTask*>(object))
        return OutlineObjectKind::fixedRateSubtask;
    if (dynamic_cast<const FixedRateTask*>(object))
        return OutlineObjectKind::fixedRateTask;
    return OutlineObjectKind::none;
}

bool isProjectOrCategory(OutlineObjectKind kind) {
    return kind == OutlineObjectKind::category || kind == OutlineObjectKind::project;
}

bool isTimed(OutlineObjectKind kind) {
    return kind == OutlineObjectKind::timedTask || kind == OutlineObjectKind::timedSubtask;
}

bool isFixedRate(OutlineObjectKind kind) {
    return kind == OutlineObjectKind::fixedRateTask || kind == OutlineObjectKind::fixedRateSubtask;
}

bool isTask(OutlineObjectKind kind) {
    return isTimed(kind) || isFixedRate(kind) || kind == OutlineObjectKind::mileageTask;
}

bool isSubtask(OutlineObjectKind kind) {
    return kind == OutlineObjectKind::timedSubtask || kind == OutlineObjectKind::fixedRateSubtask;
}

bool isRecordable(const AData* object) {
    const OutlineObjectKind kind = outlineObjectKind(object);
    if (kind == OutlineObjectKind::mileageTask)
        return true;
    return isTimed(kind) && !static_cast<const ATask*>(object)->hasSubtasks();
}

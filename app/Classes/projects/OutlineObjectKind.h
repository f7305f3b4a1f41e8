#pragma once

class AData;

// What an outline object is, the most specific kind first: a timed sub-task is a timed
// task too, a fixed-rate sub-task a fixed-rate task, but each has a kind of its own here.
enum class OutlineObjectKind {
    none,
    category,
    project,
    timedTask,
    timedSubtask,
    mileageTask,
    fixedRateTask,
    fixedRateSubtask,
};

// `none` for no object.
OutlineObjectKind outlineObjectKind(const AData* object);
bool isProjectOrCategory(OutlineObjectKind kind);
bool isTimed(OutlineObjectKind kind);
bool isFixedRate(OutlineObjectKind kind);
bool isTask(OutlineObjectKind kind);
bool isSubtask(OutlineObjectKind kind);
// A task that may take time or mileage records of its own: a mileage task, or a timed task
// or sub-task without sub-tasks.
bool isRecordable(const AData* object);

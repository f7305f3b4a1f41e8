// Reordering the outline by dragging, and turning a timed task into a sub-task or back.

#include "app/Classes/model/DataModel.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Logger.h"

#include <algorithm>

namespace {

template <class T> bool isRow(const QList<OutlineRow>& rows, qsizetype index) {
    return index >= 0 && index < rows.size() && std::holds_alternative<T>(rows[index]);
}

AData* objectAt(const QList<OutlineRow>& rows, qsizetype index) {
    return isRow<AData*>(rows, index) ? std::get<AData*>(rows[index]) : nullptr;
}

// The row the drop lands on: past an expand row in the direction of the drag, before a
// placeholder row, and inside the list.
qsizetype dropRow(const QList<OutlineRow>& rows, qsizetype fromIndex, qsizetype toIndex) {
    qsizetype row = toIndex;
    if (isRow<ExpandCellData>(rows, row))
        row += fromIndex < row ? 1 : -1;
    if (isRow<EmptyCellData>(rows, row))
        row -= 1;
    return std::clamp<qsizetype>(row, 0, rows.size() - 1);
}

// Categories reorder among themselves, and so do the projects without category, whatever
// their source.
bool isExemptFromSourceCheck(const AData* source, const AData* target) {
    if (dynamic_cast<const ProjectCategory*>(source) && dynamic_cast<const ProjectCategory*>(target))
        return true;
    const auto* moved = dynamic_cast<const Project*>(source);
    const auto* onto = dynamic_cast<const Project*>(target);
    return moved && onto && !moved->relatedCategory() && !onto->relatedCategory();
}

qint64 sortIndexOrZero(const AData* object) {
    return object ? object->sortIndex() : 0;
}

// The objects that share the moved object's parent in the outline.
QList<ManagedObject*> siblings(AData* moved) {
    if (auto* task = dynamic_cast<ATask*>(moved)) {
        if (ATask* parent = task->relatedTask())
            return parent->toMany(QStringLiteral("subtasks"));
        if (Project* project = task->relatedProject())
            return project->toMany(QStringLiteral("tasks"));
        return {};
    }
    ObjectContext* context = moved->context();
    if (auto* project = dynamic_cast<Project*>(moved)) {
        if (ProjectCategory* category = project->relatedCategory())
            return category->toMany(QStringLiteral("projects"));
        return fetch(
            *context, Project::entityName(),
            Predicate::compare(QStringLiteral("relatedCategory"), Predicate::Operator::equal, QVariant()),
            std::nullopt, std::nullopt);
    }
    return fetch(*context, ProjectCategory::entityName(), std::nullopt, std::nullopt, std::nullopt);
}

// When the moved object now shares its sort index with a sibling, the siblings from there
// on move up just enough to be distinct again, the moved object last among the equal ones
// when it was placed above its target, else first.
void separateFromSiblings(AData* moved, bool placedAbove) {
    QList<AData*> list = ObjectContextConvenience::typed<AData>(siblings(moved));
    const bool collides = std::any_of(list.begin(), list.end(), [&](const AData* sibling) {
        return sibling != moved && sibling->sortIndex() == moved->sortIndex();
    });
    if (!collides)
        return;
    std::stable_sort(list.begin(), list.end(), [&](const AData* a, const AData* b) {
        if (a->sortIndex() != b->sortIndex())
            return a->sortIndex() < b->sortIndex();
        if (a != b && (a == moved || b == moved))
            return (a == moved) != placedAbove;
        return false;
    });
    std::optional<qint64> previous;
    for (AData* sibling : std::as_const(list)) {
        if (previous && sibling->sortIndex() <= *previous)
            sibling->setValue(QStringLiteral("sortIndex"), *previous + 1);
        previous = sibling->sortIndex();
    }
}

void place(AData* object, qint64 sortIndex) {
    object->setValue(QStringLiteral("sortIndex"), sortIndex);
}

// The move functions answer 0 when nothing moved, else the side of the drop: 1 when the
// moved object goes first among siblings of its new sort index, -1 when it goes last.

// A sub-task dropped on a sibling moves under that sibling's parent; dropped on a group
// task without records, it becomes its first sub-task at the group's own index.
template <class Sub, class Group> int moveSubtask(ATask* source, AData* target, qint64 s, int d) {
    if (auto* sibling = dynamic_cast<Sub*>(target)) {
        source->setToOne(QStringLiteral("relatedTask"), sibling->relatedTask());
        place(source, s + d);
        return d;
    }
    auto* group = dynamic_cast<Group*>(target);
    if (!group || dynamic_cast<Sub*>(group) || !group->sortedRecords(true).isEmpty())
        return 0;
    source->setToOne(QStringLiteral("relatedTask"), group);
    place(source, s);
    return 1;
}

int moveTask(ATask* source, AData* target, qint64 s, int d) {
    if (dynamic_cast<TimedSubTask*>(source))
        return moveSubtask<TimedSubTask, TimedTask>(source, target, s, d);
    if (dynamic_cast<FixedRateSubTask*>(source))
        return moveSubtask<FixedRateSubTask, FixedRateTask>(source, target, s, d);
    Project* project = dynamic_cast<Project*>(target);
    if (auto* task = dynamic_cast<ATask*>(target))
        project = task->project();
    if (!project)
        return 0;
    source->setToOne(QStringLiteral("relatedProject"), project);
    place(source, s + d);
    return d;
}

int moveProject(Project* source, AData* target, qint64 s, int d) {
    if (auto* task = dynamic_cast<ATask*>(target)) {
        Project* project = task->project();
        if (!project || !project->value(QStringLiteral("sortIndex")).isValid())
            return 0;
        place(source, project->sortIndex() + d);
        source->setToOne(QStringLiteral("relatedCategory"), project->relatedCategory());
        return d;
    }
    if (auto* project = dynamic_cast<Project*>(target)) {
        place(source, s + d);
        source->setToOne(QStringLiteral("relatedCategory"), project->relatedCategory());
        return d;
    }
    if (auto* category = dynamic_cast<ProjectCategory*>(target)) {
        place(source, s + d);
        source->setToOne(QStringLiteral("relatedCategory"), category);
        return d;
    }
    return 0;
}

int moveCategory(ProjectCategory* source, AData* target, qint64 s, int d) {
    if (auto* task = dynamic_cast<ATask*>(target)) {
        Project* project = task->project();
        place(source, sortIndexOrZero(project ? project->relatedCategory() : nullptr) + d);
        return d;
    }
    if (auto* project = dynamic_cast<Project*>(target)) {
        place(source, sortIndexOrZero(project->relatedCategory()) + d);
        return d;
    }
    if (dynamic_cast<ProjectCategory*>(target)) {
        place(source, s + d);
        return d;
    }
    return 0;
}

} // namespace

void DataModel::moveData(const QList<OutlineRow>& dataList, qsizetype fromIndex, qsizetype toIndex) {
    if (dataList.isEmpty())
        return;
    const qsizetype t = dropRow(dataList, fromIndex, toIndex);
    Logger::log(QStringLiteral("move data from: %1 to %2").arg(fromIndex).arg(t), __FILE__, __func__,
                __LINE__, false);
    AData* source = objectAt(dataList, fromIndex);
    AData* target = objectAt(dataList, t);
    if (!source || !target || !target->value(QStringLiteral("sortIndex")).isValid())
        return;
    const qint64 s = target->sortIndex();
    if (!isExemptFromSourceCheck(source, target) && !source->hasSameSource(target))
        return;
    if (!AccessRights::canEdit(source) || !AccessRights::canEdit(target))
        return;
    const int d = t > fromIndex ? 1 : -1;

    int side = 0;
    if (auto* task = dynamic_cast<ATask*>(source))
        side = moveTask(task, target, s, d);
    else if (auto* project = dynamic_cast<Project*>(source))
        side = moveProject(project, target, s, d);
    else if (auto* category = dynamic_cast<ProjectCategory*>(source))
        side = moveCategory(category, target, s, d);
    if (side != 0)
        separateFromSiblings(source, side < 0);
}

void DataModel::convertTask(TimedTask* task, AData* target) {
    ATask* converted = nullptr;
    auto* parent = dynamic_cast<TimedTask*>(target);
    if (dynamic_cast<TimedSubTask*>(task) && dynamic_cast<Project*>(target)) {
        converted = createTask(static_cast<Project*>(target), TaskType::timed);
    } else if (parent && !dynamic_cast<TimedSubTask*>(parent) && parent != task &&
               task->toMany(QStringLiteral("subtasks")).isEmpty()) {
        // A task never becomes its own sub-task: deleting it would take the copy along.
        converted = createTimedSubTask(parent, task->name());
    }
    if (!converted)
        return;
    task->copyValues(converted,
                     {QStringLiteral("uniqueID"), QStringLiteral("source"), QStringLiteral("createdDate")});
    for (ManagedObject* record : task->toMany(QStringLiteral("records"))) {
        if (dynamic_cast<TimedTaskRecord*>(record))
            record->setToOne(QStringLiteral("relatedTask"), converted);
    }
    deleteObjects({task}, false);
}

// Duplicating categories, projects, tasks and records through the data model.

#include "app/Classes/model/DataModel.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

namespace {

const QStringList kOutlineKeys{QStringLiteral("name"), QStringLiteral("source"), QStringLiteral("sortIndex"),
                               QStringLiteral("uniqueID"), QStringLiteral("createdDate")};
// A task's team total comes from the team server and counts its original's records; a copy
// has none of them.
const QStringList kTaskInCopiedProjectKeys{QStringLiteral("source"), QStringLiteral("uniqueID"),
                                           QStringLiteral("createdDate"), QStringLiteral("cachedTotal")};
const QStringList kTaskKeys{QStringLiteral("uniqueID"), QStringLiteral("createdDate"),
                            QStringLiteral("cachedTotal")};
const QStringList kItemOfRecordKeys{QStringLiteral("uniqueID"), QStringLiteral("cachedTotal")};
const QStringList kRecordKeys{QStringLiteral("uniqueID")};

// "<name> (<count>)", counting every object of the entity whose name begins with the name
// in any letter case, the copied one included.
QString copyName(ObjectContext* context, const QString& entity, const QString& name) {
    const int existing =
        context ? count(*context, entity,
                        Predicate::compare(QStringLiteral("name"), Predicate::Operator::beginsWith, name,
                                           Predicate::caseInsensitive))
                : 0;
    return name + QStringLiteral(" (") + QString::number(existing) + QLatin1Char(')');
}

void reopen(AData* object) {
    object->setValue(QStringLiteral("completedDate"), QVariant());
}

ATaskRecord* firstRecord(ATask* task) {
    const QList<ATaskRecord*> records = task->sortedRecords(true);
    return records.isEmpty() ? nullptr : records.first();
}

ATaskRecord* unbilled(ATaskRecord* record) {
    if (record)
        record->setValue(QStringLiteral("billingState"), int(TaskRecordBillingState::unbilled));
    return record;
}

} // namespace

ProjectCategory* DataModel::duplicateCategory(ProjectCategory* category) {
    const QVariant name = category->value(QStringLiteral("name"));
    const std::optional<SourceType> source =
        sourceTypeFromRawValue(category->intValue(QStringLiteral("source")));
    if (!name.isValid() || !source)
        return nullptr;
    ProjectCategory* copy = createCategory(
        copyName(coreDataCoordinator().context(), ProjectCategory::entityName(), name.toString()), *source);
    if (!copy)
        return nullptr;
    category->copyValues(copy, kOutlineKeys);
    copy->setValue(QStringLiteral("sortIndex"), category->sortIndex() - 1);
    finishOutlineChange();
    return copy;
}

Project* DataModel::duplicateProject(Project* project, SourceType source) {
    const QString name = copyName(coreDataCoordinator().context(), Project::entityName(), project->name());
    Project* copy = createProject(source);
    if (!copy)
        return nullptr;
    copy->setValue(QStringLiteral("name"), name);
    copy->setValue(QStringLiteral("sortIndex"), project->sortIndex() - 1);
    copy->setToOne(QStringLiteral("relatedCategory"), project->relatedCategory());
    project->copyValues(copy, kOutlineKeys);
    for (ManagedObject* object : project->toMany(QStringLiteral("tasks"))) {
        auto* task = static_cast<ATask*>(object);
        const TaskType type = dynamic_cast<MileageTask*>(task)     ? TaskType::mileage
                              : dynamic_cast<TimedTask*>(task)     ? TaskType::timed
                              : dynamic_cast<FixedRateTask*>(task) ? TaskType::fixedRate
                                                                   : TaskType::all;
        if (type == TaskType::all)
            continue;
        ATask* taskCopy = createTask(copy, type);
        task->copyValues(taskCopy, kTaskInCopiedProjectKeys);
        reopen(taskCopy);
        if (type != TaskType::timed)
            continue;
        for (ManagedObject* member : task->toMany(QStringLiteral("subtasks"))) {
            auto* subtask = dynamic_cast<TimedSubTask*>(member);
            if (!subtask)
                continue;
            TimedSubTask* subtaskCopy =
                createTimedSubTask(static_cast<TimedTask*>(taskCopy), subtask->name());
            subtask->copyValues(subtaskCopy, kTaskInCopiedProjectKeys);
            reopen(subtaskCopy);
        }
    }
    finishOutlineChange();
    return copy;
}

ATask* DataModel::duplicateTask(ATask* task) {
    const QString name = copyName(coreDataCoordinator().context(), ATask::entityName(), task->name());
    Project* project = task->project();
    ATask* copy = nullptr;
    auto* timedParent = dynamic_cast<TimedTask*>(task->relatedTask());
    auto* fixedRateParent = dynamic_cast<FixedRateTask*>(task->relatedTask());
    if (!project) {
        // No copy without a project; the outline is still renumbered and announced.
    } else if (dynamic_cast<TimedSubTask*>(task)) {
        // Rate, rounding, billable flag and source come from the parent. The copy starts just
        // above its original, not at the head of the sub-tasks.
        if (timedParent) {
            copy = createTimedSubTask(timedParent, name);
            if (copy)
                copy->setValue(QStringLiteral("sortIndex"), task->sortIndex() - 1);
        }
    } else if (dynamic_cast<TimedTask*>(task)) {
        copy = createTask(project, TaskType::timed);
        task->copyValues(copy, kTaskKeys);
        for (ATask* subtask : task->sortedSubtasks(DataFilter::unfiltered()))
            createTimedSubTask(static_cast<TimedTask*>(copy), subtask->name());
    } else if (dynamic_cast<FixedRateSubTask*>(task)) {
        if (fixedRateParent) {
            copy = createFixedRateSubTask(fixedRateParent, QString());
            task->copyValues(copy, kTaskKeys);
            unbilled(firstRecord(copy));
        }
    } else if (dynamic_cast<FixedRateTask*>(task)) {
        copy = createTask(project, TaskType::fixedRate);
        task->copyValues(copy, kTaskKeys);
    } else if (dynamic_cast<MileageTask*>(task)) {
        copy = createTask(project, TaskType::mileage);
        task->copyValues(copy, kTaskKeys);
    }
    if (copy) {
        if (task->value(QStringLiteral("name")).isValid())
            copy->setValue(QStringLiteral("name"), name);
        reopen(copy);
    }
    finishOutlineChange();
    return copy;
}

ATaskRecord* DataModel::duplicateRecord(ATaskRecord* record) {
    if (dynamic_cast<NonWorkingRecord*>(record)) {
        ObjectContext* context = coreDataCoordinator().context();
        auto* copy = context ? createNewEntity<NonWorkingRecord>(*context) : nullptr;
        record->copyValues(copy, kRecordKeys);
        return copy;
    }
    ATask* task = record->relatedTask();
    ATaskRecord* copy = nullptr;
    if (auto* timed = dynamic_cast<TimedTask*>(task)) {
        copy = createTimedTaskRecord(timed);
    } else if (dynamic_cast<FixedRateSubTask*>(task)) {
        auto* group = dynamic_cast<FixedRateTask*>(task->relatedTask());
        FixedRateSubTask* item = group ? createFixedRateSubTask(group, QString()) : nullptr;
        if (!item)
            return nullptr;
        task->copyValues(item, kItemOfRecordKeys);
        copy = firstRecord(item);
    } else if (auto* fixedRate = dynamic_cast<FixedRateTask*>(task)) {
        Project* project = fixedRate->relatedProject();
        ATask* item = project ? createTask(project, TaskType::fixedRate) : nullptr;
        if (!item)
            return nullptr;
        task->copyValues(item, kItemOfRecordKeys);
        copy = createFixedRateTaskRecord(static_cast<FixedRateTask*>(item));
    } else if (auto* trips = dynamic_cast<MileageTask*>(task)) {
        copy = createMileageTaskRecord(trips);
    }
    if (!copy)
        return nullptr;
    record->copyValues(copy, kRecordKeys);
    // A running entry is copied with its time so far: a second timer on the task would be
    // left out of its totals and of its Stop. One whose start lies ahead has run for no time.
    if (dynamic_cast<TimedTaskRecord*>(copy) && !copy->timeEnd())
        copy->endNow();
    return unbilled(copy);
}

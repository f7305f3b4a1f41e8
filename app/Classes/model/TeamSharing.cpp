#include "app/Classes/model/TeamSharing.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Logger.h"

namespace {

bool isTeam(const AData* object) {
    return object->source() == int(SourceType::team);
}

QStringList projectIDs(const ProjectCategory* category) {
    QStringList identifiers;
    for (Project* project : category->sortedProjects(DataFilter::unfiltered())) {
        if (!project->uniqueID().isEmpty())
            identifiers.append(project->uniqueID());
    }
    return identifiers;
}

// The copy takes every value but the identity: it gets its own identifier and the target
// source; a task's stored total is left to be computed again.
void copyInto(const ObservedObject* original, ObservedObject* copy, SourceType target) {
    original->copyValues(copy, {QStringLiteral("uniqueID"), QStringLiteral("source")});
    copy->setValue(QStringLiteral("source"), int(target));
    if (dynamic_cast<ATask*>(copy))
        copy->setValue(QStringLiteral("cachedTotal"), QVariant());
}

// Every record of every member, oldest first, each onto a new record that `make` hangs on
// the copied task.
void copyRecords(const ATask* original, SourceType target, const std::function<ATaskRecord*()>& make) {
    for (ATaskRecord* record : original->sortedRecords(true)) {
        if (ATaskRecord* copy = make())
            copyInto(record, copy, target);
    }
}

// An item's records mirror the original's: its first record is the one made with it.
void copyItemRecords(DataModel& model, const ATask* original, FixedRateSubTask* item, SourceType target) {
    const QList<ATaskRecord*> records = original->sortedRecords(true);
    const QList<ATaskRecord*> made = item->sortedRecords(true);
    for (qsizetype i = 0; i < records.size(); ++i) {
        ATaskRecord* copy = i < made.size() ? made[i] : model.createFixedRateTaskRecord(item);
        if (copy)
            copyInto(records[i], copy, target);
    }
    for (qsizetype i = records.size(); i < made.size(); ++i)
        item->context()->deleteObject(made[i]);
}

void copyTimedTask(DataModel& model, TimedTask* original, Project* project, SourceType target) {
    auto* copy = dynamic_cast<TimedTask*>(model.createTask(project, TaskType::timed));
    if (!copy)
        return;
    copyInto(original, copy, target);
    // Sub-tasks first: making one stops a running timer of its parent, and the copied
    // records must keep running as they did.
    for (ATask* subtask : original->sortedSubtasks(DataFilter::unfiltered())) {
        TimedSubTask* subtaskCopy = model.createTimedSubTask(copy, QString());
        if (!subtaskCopy)
            continue;
        copyInto(subtask, subtaskCopy, target);
        copyRecords(subtask, target, [&] { return model.createTimedTaskRecord(subtaskCopy); });
    }
    copyRecords(original, target, [&] { return model.createTimedTaskRecord(copy); });
}

void copyMileageTask(DataModel& model, MileageTask* original, Project* project, SourceType target) {
    auto* copy = dynamic_cast<MileageTask*>(model.createTask(project, TaskType::mileage));
    if (!copy)
        return;
    copyInto(original, copy, target);
    copyRecords(original, target, [&] { return model.createMileageTaskRecord(copy); });
}

void copyFixedRateTask(DataModel& model, FixedRateTask* original, Project* project, SourceType target) {
    auto* copy = dynamic_cast<FixedRateTask*>(model.createTask(project, TaskType::fixedRate));
    if (!copy)
        return;
    copyInto(original, copy, target);
    copyRecords(original, target, [&] { return model.createFixedRateTaskRecord(copy); });
    for (ATask* item : original->sortedSubtasks(DataFilter::unfiltered())) {
        FixedRateSubTask* itemCopy = model.createFixedRateSubTask(copy, QString());
        if (!itemCopy)
            continue;
        copyInto(item, itemCopy, target);
        copyItemRecords(model, item, itemCopy, target);
    }
}

// The copy of the project with its tasks; the original is deleted with everything below it.
void moveProject(DataModel& model, Project* original, ProjectCategory* category, SourceType target) {
    const bool opened = original->boolValue(QStringLiteral("opened"));
    Project* copy = model.createProject(target);
    if (!copy)
        return;
    copyInto(original, copy, target);
    ProjectCategory* ownCategory = original->relatedCategory();
    if (!category && ownCategory && ownCategory->hasSameSource(copy))
        category = ownCategory;
    copy->setToOne(QStringLiteral("relatedCategory"), category);
    for (ATask* task : original->sortedTasks(DataFilter::unfiltered())) {
        if (auto* timed = dynamic_cast<TimedTask*>(task))
            copyTimedTask(model, timed, copy, target);
        else if (auto* trips = dynamic_cast<MileageTask*>(task))
            copyMileageTask(model, trips, copy, target);
        else if (auto* group = dynamic_cast<FixedRateTask*>(task))
            copyFixedRateTask(model, group, copy, target);
    }
    // Making tasks opened the copy; it shows as the original did.
    copy->setValue(QStringLiteral("opened"), opened);
    original->context()->deleteObject(original);
}

// Runs in the background task's context; false drops everything it did.
bool move(ObjectContext* context, const std::optional<QString>& categoryID, DataModel& model,
          SourceType target, const QStringList& projectIDs) {
    ProjectCategory* original = nullptr;
    ProjectCategory* category = nullptr;
    if (categoryID) {
        original = fetch<ProjectCategory>(*context, *categoryID);
        if (!original) {
            LOG_TO_FILE(QStringLiteral("share: no category ") + *categoryID);
            return false;
        }
        category = model.createCategory(original->name(), target);
        if (!category)
            return false;
        copyInto(original, category, target);
    }
    for (const QString& projectID : projectIDs) {
        Project* project = fetch<Project>(*context, projectID);
        if (!project) {
            LOG_TO_FILE(QStringLiteral("share: no project ") + projectID);
            return false;
        }
        moveProject(model, project, category, target);
    }
    if (original)
        context->deleteObject(original);
    return true;
}

} // namespace

void moveObjects(const std::optional<QString>& categoryID, DataModel& model, SourceType target,
                 const QStringList& projectIDs, std::function<void(bool moved)> completion) {
    model.coreDataCoordinator().performBackgroundTransaction(
        [categoryID, &model, target, projectIDs](ObjectContext* context) {
            return move(context, categoryID, model, target, projectIDs);
        },
        std::move(completion));
}

TeamSharing::TeamSharing(DataModel& model, SyncAll syncAll) : m_model(model), m_syncAll(std::move(syncAll)) {}

TeamSharing::~TeamSharing() = default;

void TeamSharing::shareWithTeam(ProjectCategory* category, std::function<void()> completion) {
    if (!isTeam(category))
        move(category->uniqueID(), SourceType::team, projectIDs(category), std::move(completion));
}

void TeamSharing::unshare(ProjectCategory* category, std::function<void()> completion) {
    if (isTeam(category))
        move(category->uniqueID(), SourceType::local, projectIDs(category), std::move(completion));
}

void TeamSharing::shareWithTeam(Project* project, std::function<void()> completion,
                                std::function<void()> failed) {
    if (!isTeam(project))
        move(std::nullopt, SourceType::team, {project->uniqueID()}, std::move(completion), std::move(failed));
}

void TeamSharing::unshare(Project* project, std::function<void()> completion, std::function<void()> failed) {
    if (isTeam(project))
        move(std::nullopt, SourceType::local, {project->uniqueID()}, std::move(completion),
             std::move(failed));
}

void TeamSharing::move(const std::optional<QString>& categoryID, SourceType target,
                       const QStringList& projectIDs, std::function<void()> completion,
                       std::function<void()> failed) {
    std::weak_ptr<bool> alive = m_alive;
    // What the user changed last is in the store before the background task reads it.
    m_model.coreDataCoordinator().save([this, alive, categoryID, target, projectIDs, completion, failed] {
        if (!alive.lock())
            return;
        moveObjects(categoryID, m_model, target, projectIDs, [this, alive, completion, failed](bool moved) {
            if (!alive.lock())
                return;
            if (!moved) {
                if (failed)
                    failed();
                return;
            }
            m_syncAll([completion] {
                if (completion)
                    completion();
            });
        });
    });
}

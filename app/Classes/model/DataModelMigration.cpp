// Bringing data written by older versions of the program into the shape it has today.

#include "app/Classes/model/DataModel.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/team/TeamMemberFetcher.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"

namespace {

constexpr double kPreferencesSaveDelay = 1.0;

// Versions are numbers written as text; one that is no number counts as the oldest.
bool isOlderThan(const QString& version, double than) {
    bool isNumber = false;
    const double value = version.toDouble(&isNumber);
    return !isNumber || value < than;
}

// Two absent values are equal, an absent and a present one differ, present ones compare
// as numbers.
bool differ(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid())
        return a.isValid() != b.isValid();
    return a.toDouble() != b.toDouble();
}

template <class T> QList<T*> all(ObjectContext* context) {
    return context ? fetch<T>(*context, std::nullopt, std::nullopt, std::nullopt) : QList<T*>();
}

template <class T> QList<T*> only(const QList<ATask*>& tasks) {
    QList<T*> kept;
    for (ATask* task : tasks) {
        if (auto* typed = dynamic_cast<T*>(task))
            kept.append(typed);
    }
    return kept;
}

// The store counts the members, so that no records are read to learn whether there are any.
Predicate holds(const QString& toMany, bool any) {
    return Predicate::compare(Expression::count(toMany),
                              any ? Predicate::Operator::greater : Predicate::Operator::equal,
                              Expression::constant(0));
}

// Top-level objects of the entity that match, found by the store. These steps run at every
// start: only the few objects they change are read.
template <class T, class Sub> QList<T*> matching(ObjectContext* context, const Predicate& predicate) {
    if (!context)
        return {};
    return fetch<T>(*context, !Predicate::kindOf(Sub::entityName()) && predicate, std::nullopt, std::nullopt);
}

// The project's group of items: a fixed-rate task without records of its own. Sub-tasks are
// asked first, so that the records of the project's other tasks stay unread.
FixedRateTask* groupOf(Project* project) {
    for (FixedRateTask* task : only<FixedRateTask>(project->sortedTasks(DataFilter::unfiltered()))) {
        if (!dynamic_cast<FixedRateSubTask*>(task) && !task->toMany(QStringLiteral("subtasks")).isEmpty() &&
            task->toMany(QStringLiteral("records")).isEmpty())
            return task;
    }
    return nullptr;
}

} // namespace

void DataModel::migrateDataIfNeeded(std::function<void()> completion, TeamMemberFetcher* client) {
    ObjectContext* context = backgroundContext();
    if (!context) {
        if (completion)
            MainQueue::async(completion);
        return;
    }
    const QString recorded = localPreferences().currentModelVersion();
    const bool refreshMember = isOlderThan(recorded, 8) && teamSession().member() && client;
    const std::weak_ptr<bool> alive = lifetime();
    context->perform(
        [this, alive, context, recorded, refreshMember, client, completion = std::move(completion)] {
            if (!alive.lock())
                return;
            if (isOlderThan(recorded, 7)) {
                migrateProjectRounding();
                migrateHourlyRateFlags();
                migrateRoundingFlags();
            }
            migrateRecordsOfTasksWithSubtasks();
            convertFixedRateTasks();
            const QString version = coreDataCoordinator().currentModelVersion();
            coreDataCoordinator().saveContextWithResult(
                context, 0, [this, alive, version, refreshMember, client, completion](bool saved) {
                    if (completion)
                        completion();
                    if (!alive.lock())
                        return;
                    // A version recorded before its changes were stored would skip them for good.
                    if (saved)
                        localPreferences().setCurrentModelVersion(version);
                    // Not waited for. Asked once the migration is stored, so that the answer never
                    // meets objects the migration made and had not saved (a second preferences
                    // object, say).
                    if (refreshMember) {
                        client->fetchTeamMember(QStringLiteral("me"),
                                                [this, alive](const std::optional<TeamMember>& member) {
                                                    if (alive.lock())
                                                        applyRefreshedTeamMember(member);
                                                });
                    }
                });
        });
}

void DataModel::migrateProjectRounding() {
    for (Project* project : all<Project>(coreDataCoordinator().context())) {
        if (project->modifierFlags() & ModifierFlag::projectRounding)
            continue;
        const QList<TimedTask*> timed = only<TimedTask>(project->sortedTasks(DataFilter::unfiltered()));
        const TimedTask* first = timed.isEmpty() ? nullptr : timed.first();
        QVariant method = first ? first->value(QStringLiteral("roundingMethod")) : QVariant();
        if (!method.isValid())
            method = int(localPreferences().defaultRoundingMethod());
        QVariant minutes = first ? first->value(QStringLiteral("roundingMinutes")) : QVariant();
        if (!minutes.isValid())
            minutes = localPreferences().defaultRoundingMinutes();
        project->writeSilently([&] {
            project->setValue(QStringLiteral("roundingMethod"), method);
            project->setValue(QStringLiteral("roundingMinutes"), minutes);
            project->addModifierFlags(ModifierFlag::projectRounding);
        });
    }
}

void DataModel::migrateHourlyRateFlags() {
    const QString rate = QStringLiteral("hourlyRate");
    for (TimedTask* task : all<TimedTask>(coreDataCoordinator().context())) {
        if (dynamic_cast<TimedSubTask*>(task))
            continue;
        QVariant reference = task->value(rate);
        if (Project* project = task->relatedProject())
            reference = project->value(QStringLiteral("defaultHourlyRate"));
        else if (auto* parent = dynamic_cast<TimedTask*>(task->relatedTask()))
            reference = parent->value(rate);
        task->writeSilently([&] {
            if (differ(task->value(rate), reference))
                task->addModifierFlags(ModifierFlag::hourlyRate);
        });
        for (TimedSubTask* subtask : only<TimedSubTask>(task->sortedSubtasks(DataFilter::unfiltered()))) {
            subtask->writeSilently([&] {
                if (differ(subtask->value(rate), task->value(rate)))
                    subtask->addModifierFlags(ModifierFlag::hourlyRate);
            });
        }
    }
}

void DataModel::migrateRoundingFlags() {
    const QString method = QStringLiteral("roundingMethod");
    const QString minutes = QStringLiteral("roundingMinutes");
    for (Project* project : all<Project>(coreDataCoordinator().context())) {
        for (TimedTask* task : only<TimedTask>(project->sortedTasks(DataFilter::unfiltered()))) {
            task->writeSilently([&] {
                if (differ(task->value(method), project->value(method)))
                    task->addModifierFlags(ModifierFlag::roundingMethod);
                if (differ(task->value(minutes), project->value(minutes)))
                    task->addModifierFlags(ModifierFlag::roundingMinutes);
            });
            // Sub-tasks always round like their task.
            for (TimedSubTask* subtask : only<TimedSubTask>(task->sortedSubtasks(DataFilter::unfiltered()))) {
                subtask->writeSilently([&] {
                    for (const QString& key : {method, minutes}) {
                        if (differ(subtask->value(key), task->value(key)))
                            subtask->setValue(key, task->value(key));
                    }
                    subtask->setValue(QStringLiteral("modifierFlags"),
                                      subtask->modifierFlags() &
                                          ~(ModifierFlag::roundingMethod | ModifierFlag::roundingMinutes));
                });
            }
        }
    }
}

void DataModel::migrateRecordsOfTasksWithSubtasks() {
    const QList<TimedTask*> tasks = matching<TimedTask, TimedSubTask>(
        coreDataCoordinator().context(),
        holds(QStringLiteral("subtasks"), true) && holds(QStringLiteral("records"), true));
    for (TimedTask* task : tasks) {
        const QString name =
            task->name() + QStringLiteral(" [") + localized(QStringLiteral("Subtask")) + QLatin1Char(']');
        TimedSubTask* subtask = createTimedSubTask(task, name);
        if (!subtask)
            continue;
        for (ATaskRecord* record : task->sortedRecords(true))
            moveRecord(record, subtask);
        if (task->hasActiveGeofence())
            task->setGeofenceData(std::nullopt);
    }
}

void DataModel::convertFixedRateTasks() {
    const QList<FixedRateTask*> tasks = matching<FixedRateTask, FixedRateSubTask>(
        coreDataCoordinator().context(),
        holds(QStringLiteral("subtasks"), false) && holds(QStringLiteral("records"), true));
    for (FixedRateTask* task : tasks) {
        Project* project = task->relatedProject();
        if (!project)
            continue;
        FixedRateTask* group = groupOf(project);
        if (!group) {
            group = static_cast<FixedRateTask*>(createTask(project, TaskType::fixedRate));
            if (!group)
                continue;
            group->setValue(QStringLiteral("name"),
                            localized(QStringLiteral("FixedRateTaskConvertGroupName")));
        }
        // An item carries one record: each record becomes an item of its own, so that none
        // is lost and the sums stay as they were.
        for (ATaskRecord* record : task->sortedRecords(true)) {
            FixedRateSubTask* item = createFixedRateSubTask(group, QString());
            if (!item)
                continue;
            task->copyValues(item, {QStringLiteral("uniqueID")});
            const QList<ATaskRecord*> made = item->sortedRecords(true);
            if (dynamic_cast<FixedRateTaskRecord*>(record) && !made.isEmpty() &&
                dynamic_cast<FixedRateTaskRecord*>(made.first()))
                record->copyValues(made.first(), {QStringLiteral("uniqueID")});
        }
        deleteObjects({task}, false);
    }
}

void DataModel::applyRefreshedTeamMember(const std::optional<TeamMember>& member) {
    if (!member)
        return;
    teamSession().setMember(member);
    teamSession().save();
    ObjectContext* context = coreDataCoordinator().context();
    if (!context)
        return;
    Preferences* preferences = Preferences::fetch(*context);
    preferences->setValue(QStringLiteral("workingTimes"), member->workingTimes());
    preferences->setValue(QStringLiteral("historicWorkingTimes"), member->historicWorkingTimes());
    // Absences are computed again with the new working times.
    for (NonWorkingRecord* absence : all<NonWorkingRecord>(context))
        absence->invalidateCache();
    coreDataCoordinator().save(kPreferencesSaveDelay);
}

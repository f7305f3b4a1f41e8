// The record queries of the data model: records by period, task, member and billing state,
// the running records, the last tracked and recent tasks, and the absences of a period.

#include "app/Classes/model/DataModel.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ObjectModel.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QSet>

#include <algorithm>

namespace {

using Op = Predicate::Operator;

constexpr qint64 kLastTrackedSpan = 2'592'000;
constexpr int kRecentRecordLimit = 100;

Predicate notBelowZero(const QString& keyPath) {
    return Predicate::compare(keyPath, Op::greaterOrEqual, 0);
}

// `key` of the object at the key path `object`, which is empty for the object itself.
QString keyPath(const QString& object, const char* key) {
    return object.isEmpty() ? QLatin1String(key) : object + QLatin1Char('.') + QLatin1String(key);
}

// The task at `task` (the record's own by default), its parent task (for a sub-task) and its
// project are live.
Predicate onLiveTask(const QString& task = QStringLiteral("relatedTask")) {
    const Predicate live = notBelowZero(keyPath(task, "revision"));
    return (live && notBelowZero(keyPath(task, "relatedProject.revision"))) ||
           (live && notBelowZero(keyPath(task, "relatedTask.revision")) &&
            notBelowZero(keyPath(task, "relatedTask.relatedProject.revision")));
}

Predicate ofLocalUser() {
    return Predicate::compare(QStringLiteral("userID"), Op::equal, ATaskRecord::localUserID());
}

Predicate noteContains(const QString& term) {
    return Predicate::compare(QStringLiteral("note"), Op::contains, term,
                              Predicate::caseInsensitive | Predicate::diacriticInsensitive);
}

Predicate startsFrom(const QDateTime& from) {
    return Predicate::compare(QStringLiteral("timeStart"), Op::greaterOrEqual, from);
}

// The records the store selects by `selection` that also meet `conditions` and
// `taskConditions`, in `order`, at most `limit` (0: all) of them. `taskConditions` read the
// record only through its task, so each is decided once for all the records of one task.
//
// The store selects by the record's own start (and by task identifiers, where reading the
// tasks' records is what is wanted), and the conditions through the task relationship or
// on the member are decided on the rows it returns. Handed to the store as well, they
// cost more than they save: most are decided in memory anyway, and the recent tasks then
// read every record of their window through the task's conditions (100 ms, not 3 ms, on
// 200,000 records).
QList<ATaskRecord*> fetchRecords(ObjectContext& context, const QString& entity, const Predicate& selection,
                                 const QList<Predicate>& conditions, const QList<Predicate>& taskConditions,
                                 const QList<SortDescriptor>& order, int limit = 0) {
    FetchRequest request(entity);
    request.predicate = selection;
    // The conditions read every record's task, and whether it is live its project or its
    // parent task's project.
    request.relationshipKeyPathsForPrefetching = {QStringLiteral("relatedTask.relatedProject"),
                                                  QStringLiteral("relatedTask.relatedTask.relatedProject")};
    QList<ManagedObject*> found = ModelEnvironment::filtered(fetch(context, request), conditions);
    if (!taskConditions.isEmpty()) {
        const Predicate ofTask = Predicate::allOf(taskConditions);
        QHash<const ManagedObject*, bool> decided;
        found.removeIf([&](ManagedObject* record) {
            const ManagedObject* task = record->toOne(QStringLiteral("relatedTask"));
            auto known = decided.constFind(task);
            if (known == decided.constEnd())
                known = decided.insert(task, ofTask.evaluate(record));
            return !*known;
        });
    }
    SortDescriptor::sort(found, order);
    if (limit > 0 && found.size() > limit)
        found.resize(limit);
    return ObjectContextConvenience::typed<ATaskRecord>(found);
}

struct RecordSelection {
    QString entity;
    Predicate selection = Predicate::value(true);
    QList<Predicate> conditions;
    QList<Predicate> taskConditions;
};

// What a record query asks: the `selection` the store selects by, the `conditions` the
// record must meet and the `taskConditions` its task must meet, with the task at the key
// path `task` (empty when they are asked of the task itself).
RecordSelection recordSelection(const DataModel::RecordQuery& query, const std::optional<TeamMember>& member,
                                const QString& task) {
    RecordSelection chosen;
    chosen.entity = recordEntityName(query.type);
    QStringList taskIDs = query.taskIDs;
    for (AData* parent : query.parents) {
        for (AData* object : parent->descendants()) {
            if (!object->uniqueID().isEmpty())
                taskIDs.append(object->uniqueID());
        }
    }
    QList<Predicate> selection{startsFrom(query.from) &&
                               Predicate::compare(QStringLiteral("timeStart"), Op::lessOrEqual, query.to)};
    if (!taskIDs.isEmpty())
        selection.append(Predicate::compare(QStringLiteral("relatedTask.uniqueID"), Op::in, taskIDs));
    if (query.billingState)
        selection.append(
            Predicate::compare(QStringLiteral("billingState"), Op::equal, int(*query.billingState)));
    if (query.searchTerm && !query.searchTerm->isEmpty())
        selection.append(noteContains(*query.searchTerm));
    chosen.selection = Predicate::allOf(selection);

    if (query.userID)
        chosen.conditions.append(Predicate::compare(QStringLiteral("userID"), Op::equal, *query.userID));
    if (query.billable)
        chosen.taskConditions.append(
            Predicate::compare(keyPath(task, "billable"), Op::equal, *query.billable));
    chosen.taskConditions.append(onLiveTask(task));
    if (!task.isEmpty())
        chosen.taskConditions.append(Predicate::compare(task, Op::notEqual, QVariant()));
    if (query.teamScoped && member) {
        chosen.conditions.append(
            ((Predicate::compare(QStringLiteral("source"), Op::equal, int(SourceType::team)) &&
              Predicate::compare(QStringLiteral("relatedTask.uniqueID"), Op::in, member->assigned())) ||
             Predicate::compare(QStringLiteral("revision"), Op::equal, 0)) ||
            Predicate::compare(QStringLiteral("source"), Op::equal, int(SourceType::local)));
    }
    return chosen;
}

} // namespace

QList<ATaskRecord*> DataModel::records(const RecordQuery& query) {
    ObjectContext* context = coreDataCoordinator().context();
    if (!context)
        return {};
    const RecordSelection chosen =
        recordSelection(query, teamSession().member(), QStringLiteral("relatedTask"));
    return fetchRecords(*context, chosen.entity, chosen.selection, chosen.conditions, chosen.taskConditions,
                        {SortDescriptor(QStringLiteral("timeStart"), query.ascending),
                         SortDescriptor(QStringLiteral("timeEnd"), query.ascending),
                         SortDescriptor(QStringLiteral("relatedTask.sortIndex"))},
                        query.limit.value_or(0));
}

QList<AData*> DataModel::selectedParents(const QStringList& identifiers) {
    ObjectContext* context = coreDataCoordinator().context();
    if (!context || identifiers.isEmpty())
        return {};
    QList<AData*> objects = ObjectContextConvenience::typed<AData>(fetch(
        *context, AData::entityName(), Predicate::compare(QStringLiteral("uniqueID"), Op::in, identifiers),
        std::nullopt, std::nullopt));
    const QSet<QString> selected(identifiers.cbegin(), identifiers.cend());
    objects.removeIf([&selected](const AData* object) {
        const QList<AData*> below = object->descendants();
        return std::any_of(below.cbegin(), below.cend(), [&](const AData* each) {
            return each != object && selected.contains(each->uniqueID());
        });
    });
    return objects;
}

bool DataModel::readRecords(const RecordQuery& query, const QStringList& keys,
                            const std::function<void(const ATask& task, const StoredRow& row)>& each) {
    ObjectContext* context = coreDataCoordinator().context();
    const EntityDescription* taskEntity = context ? context->model().entity(ATask::entityName()) : nullptr;
    if (!taskEntity)
        return false;
    // Rows cannot be asked in memory: the record's own conditions go to the store, and the
    // task's are decided once for all the records of one task.
    const RecordSelection chosen = recordSelection(query, teamSession().member(), QString());
    FetchRequest request(chosen.entity);
    request.predicate = Predicate::allOf(QList<Predicate>{chosen.selection} + chosen.conditions);
    const Predicate ofTask = Predicate::allOf(chosen.taskConditions);
    QStringList read = keys;
    read.append(QStringLiteral("relatedTask"));
    const int taskKey = int(keys.size());
    QHash<qint64, const ATask*> decided;
    return context->readRows(request, read, [&](const StoredRow& row) {
        const std::optional<qint64> taskPk = row.optionalInteger(taskKey);
        if (!taskPk)
            return;
        auto known = decided.constFind(*taskPk);
        if (known == decided.constEnd()) {
            const auto* task =
                dynamic_cast<const ATask*>(context->existingObject({taskEntity->table(), *taskPk}));
            known = decided.insert(*taskPk, task && ofTask.evaluate(task) ? task : nullptr);
        }
        if (*known)
            each(**known, row);
    });
}

QList<ATaskRecord*> DataModel::runningRecords(TaskType type) {
    ObjectContext* context = coreDataCoordinator().context();
    // Fixed-rate items never run.
    if (type == TaskType::fixedRate || !context)
        return {};
    FetchRequest request(recordEntityName(type));
    request.predicate =
        onLiveTask() && Predicate::compare(QStringLiteral("timeEnd"), Op::equal, QVariant()) && ofLocalUser();
    request.sortDescriptors = {SortDescriptor(QStringLiteral("timeStart"))};
    return fetch<ATaskRecord>(*context, request);
}

ATask* DataModel::lastTrackedTask(TaskType type) {
    RecordQuery query;
    query.to = Clock::now();
    query.from = query.to.addSecs(-kLastTrackedSpan);
    query.type = type;
    query.limit = 1;
    query.ascending = false;
    query.userID = ATaskRecord::localUserID();
    const QList<ATaskRecord*> latest = records(query);
    return latest.isEmpty() ? nullptr : latest.first()->relatedTask();
}

QList<ATask*> DataModel::recentTasks(TaskType type, int limit, int days) {
    ObjectContext* context = coreDataCoordinator().context();
    if (!context || limit <= 0)
        return {};
    const QDateTime start = Clock::now().addSecs(-qint64(days) * 86400);
    const QList<ATaskRecord*> recent =
        fetchRecords(*context, recordEntityName(type),
                     notBelowZero(QStringLiteral("revision")) && startsFrom(start), {ofLocalUser()},
                     {notBelowZero(QStringLiteral("relatedTask.revision")),
                      Predicate::compare(QStringLiteral("relatedTask.completedDate"), Op::equal, QVariant())},
                     {SortDescriptor(QStringLiteral("timeStart"), false)}, kRecentRecordLimit);
    QList<ATask*> tasks;
    for (ATaskRecord* record : recent) {
        ATask* task = record->relatedTask();
        if (task && !tasks.contains(task) && tasks.size() < limit)
            tasks.append(task);
    }
    if (tasks.size() < limit) {
        FetchRequest created(taskEntityName(type));
        created.fetchLimit = limit - int(tasks.size());
        created.sortDescriptors = {SortDescriptor(QStringLiteral("createdDate"), false)};
        created.predicate = notBelowZero(QStringLiteral("revision")) &&
                            Predicate::compare(QStringLiteral("completedDate"), Op::equal, QVariant()) &&
                            Predicate::compare(QStringLiteral("createdDate"), Op::greaterOrEqual, start);
        for (ATask* task : fetch<ATask>(*context, created)) {
            if (!tasks.contains(task))
                tasks.append(task);
        }
    }
    tasks.removeIf([](ATask* task) {
        Project* project = task->project();
        return task->hasSubtasks() || dynamic_cast<FixedRateTask*>(task) ||
               (project && project->intValue(QStringLiteral("revision"), 0) < 0);
    });
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](ATask* a, ATask* b) { return a->globalSortIndex() < b->globalSortIndex(); });
    return tasks;
}

QList<NonWorkingRecord*> DataModel::nonWorkingRecords(const QDateTime& from, const QDateTime& to,
                                                      const QStringList& userIDs,
                                                      const std::optional<QString>& searchTerm) {
    ObjectContext* context = coreDataCoordinator().context();
    if (!context)
        return {};
    QList<Predicate> predicates{Predicate::compare(QStringLiteral("timeStart"), Op::lessOrEqual, to) &&
                                Predicate::compare(QStringLiteral("timeEnd"), Op::greaterOrEqual, from)};
    if (!userIDs.isEmpty()) {
        predicates.append(Predicate::compare(QStringLiteral("userID"), Op::in, userIDs) ||
                          Predicate::compare(QStringLiteral("userID"), Op::equal, ATaskRecord::allUsersID()));
    }
    if (searchTerm && !searchTerm->isEmpty())
        predicates.append(noteContains(*searchTerm));
    FetchRequest request(NonWorkingRecord::entityName());
    request.predicate = Predicate::allOf(predicates);
    request.sortDescriptors = {SortDescriptor(QStringLiteral("timeStart")),
                               SortDescriptor(QStringLiteral("uniqueID"))};
    return fetch<NonWorkingRecord>(*context, request);
}

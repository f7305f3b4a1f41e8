#include "app/Classes/model/entities/ATask.h"

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/ObserverTable.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/RecordFigures.h"
#include "app/Classes/model/entities/RecurringPeriod.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/SyncDictionary.h"
#include "app/Classes/model/team/TeamSession.h"

#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <algorithm>
#include <vector>

namespace {

const QString kSeparator = QStringLiteral(": ");

// The task's index in `siblings` sorted by sort index, ties in stored order, as a stable sort
// gives it; none when it is not among them. One pass: the lists of the task drop-downs ask
// for every task's colour.
std::optional<qsizetype> sortedPosition(const QList<ManagedObject*>& siblings, const ATask* task) {
    const qint64 own = task->sortIndex();
    qsizetype position = 0;
    bool found = false;
    for (ManagedObject* object : siblings) {
        const auto* sibling = dynamic_cast<const ATask*>(object);
        if (!sibling)
            continue;
        if (sibling == task) {
            found = true;
            continue;
        }
        const qint64 other = sibling->sortIndex();
        if (other < own || (other == own && !found))
            ++position;
    }
    return found ? std::optional(position) : std::nullopt;
}

double secondsSinceEpoch(const std::optional<QDateTime>& date) {
    return date ? double(date->toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

} // namespace

void ATask::checkValuesAndRepair() {
    AData::checkValuesAndRepair();
    if (!value(QStringLiteral("billable")).isValid())
        setValue(QStringLiteral("billable"), true);
    if (!value(QStringLiteral("cachedTotal")).isValid())
        setValue(QStringLiteral("cachedTotal"), 0.0);
}

const ObserverTable& ATask::observerTable() const {
    static const ObserverTable table =
        ObserverTable()
            .observeRevision()
            .observe<ATask>(QStringLiteral("recurringPeriod"),
                            [](ATask& task, const QVariant&, const QVariant&) {
                                const QVariant period = task.value(QStringLiteral("recurringPeriod"));
                                for (ManagedObject* subtask : task.toMany(QStringLiteral("subtasks")))
                                    subtask->setValue(QStringLiteral("recurringPeriod"), period);
                            })
            .observe<ATask>(QStringLiteral("completedDate"),
                            [](ATask& task, const QVariant&, const QVariant&) { task.reopenAncestors(); })
            .observe<ATask>(QStringLiteral("subtasks"),
                            [](ATask& task, const QVariant&, const QVariant&) { task.invalidateCache(); })
            .observe<ATask>(QStringLiteral("records"),
                            [](ATask& task, const QVariant&, const QVariant&) { task.invalidateCache(); })
            // Stored data written from outside (another context's save merged here, values
            // copied onto the task) makes the sums held in memory old: they are read again.
            .observeEveryChange<ATask>(QStringLiteral("localCacheData"),
                                       [](ATask& task, const QVariant&, const QVariant&) {
                                           if (task.m_storingCache)
                                               return;
                                           task.m_cache = Cache();
                                           task.m_cacheLoaded = false;
                                           task.m_recordsConfirmed = false;
                                       })
            .observe<ATask>(QStringLiteral("source"), [](ATask& task, const QVariant&, const QVariant&) {
                const QVariant source = task.value(QStringLiteral("source"));
                for (ManagedObject* record : task.toMany(QStringLiteral("records")))
                    record->setValue(QStringLiteral("source"), source);
                for (ManagedObject* subtask : task.toMany(QStringLiteral("subtasks")))
                    subtask->setValue(QStringLiteral("source"), source);
            });
    return table;
}

void ATask::reopenAncestors() {
    if (completedDate())
        return;
    auto reopen = [](AData* object) {
        object->writeSilently([object] { object->setValue(QStringLiteral("completedDate"), QVariant()); });
    };
    ATask* parent = relatedTask();
    if (parent && parent->completedDate())
        reopen(parent);
    Project* owner = project();
    if (owner && owner->completedDate()) {
        reopen(owner);
        if (ProjectCategory* category = owner->relatedCategory())
            reopen(category);
    }
}

QList<AData*> ATask::hierarchy() const {
    QList<AData*> list{const_cast<ATask*>(this)};
    if (ATask* parent = relatedTask())
        list.append(parent->hierarchy());
    else if (Project* owner = relatedProject())
        list.append(owner->hierarchy());
    return list;
}

QList<AData*> ATask::descendants() const {
    QList<AData*> list{const_cast<ATask*>(this)};
    for (ATask* subtask : sortedSubtasks(DataFilter::unfiltered()))
        list.append(subtask->descendants());
    return list;
}

qint64 ATask::globalSortIndex() const {
    Project* owner = project();
    return (owner ? owner->globalSortIndex() : 0) + sortIndex();
}

bool ATask::isOpen() const {
    return boolValue(QStringLiteral("opened"));
}

void ATask::setOpen(bool open) {
    setValue(QStringLiteral("opened"), hasSubtasks() ? open : true);
}

void ATask::storeCache(const QVariant& data) {
    m_storingCache = true;
    setValue(QStringLiteral("localCacheData"), data);
    m_storingCache = false;
}

void ATask::invalidateCache() {
    m_storingCache = true;
    clearCacheData();
    m_storingCache = false;
    m_cache = Cache();
    m_recordsConfirmed = false;
    if (ATask* parent = relatedTask())
        parent->invalidateCache();
    if (Project* owner = project()) {
        owner->clearCacheData();
        if (ProjectCategory* category = owner->relatedCategory())
            category->clearCacheData();
    }
}

bool ATask::hasSubtasks() const {
    return !toMany(QStringLiteral("subtasks")).isEmpty();
}

bool ATask::hasActiveRecord() {
    updatedCache();
    return m_cache.activeRecord != nullptr;
}

QList<ATaskRecord*> ATask::records(const QDateTime& from, const QDateTime& to,
                                   const std::optional<QString>& userID) const {
    if (!context())
        return {};
    using Op = Predicate::Operator;
    Predicate predicate = Predicate::compare(QStringLiteral("timeStart"), Op::greaterOrEqual, from) &&
                          Predicate::compare(QStringLiteral("timeStart"), Op::lessOrEqual, to) &&
                          Predicate::compare(QStringLiteral("relatedTask"), Op::equal,
                                             QVariant::fromValue<ManagedObject*>(const_cast<ATask*>(this)));
    if (userID)
        predicate = predicate && Predicate::compare(QStringLiteral("userID"), Op::equal, *userID);
    return fetch<ATaskRecord>(*context(), predicate, std::nullopt, std::nullopt);
}

QList<ATaskRecord*> ATask::sortedRecords(bool ascending, const std::optional<QString>& userID,
                                         std::optional<int> limit) const {
    if (!context())
        return {};
    using Op = Predicate::Operator;
    const Predicate own = Predicate::compare(QStringLiteral("relatedTask"), Op::equal,
                                             QVariant::fromValue<ManagedObject*>(const_cast<ATask*>(this)));
    const Predicate predicate =
        userID ? Predicate::compare(QStringLiteral("userID"), Op::equal, *userID) && own : own;
    return fetch<ATaskRecord>(*context(), predicate,
                              QList<SortDescriptor>{SortDescriptor(QStringLiteral("timeStart"), ascending)},
                              limit);
}

Project* ATask::project() const {
    if (ATask* parent = relatedTask()) {
        if (Project* owner = parent->relatedProject())
            return owner;
    }
    return relatedProject();
}

ATask* ATask::relatedTask() const {
    return static_cast<ATask*>(toOne(QStringLiteral("relatedTask")));
}

Project* ATask::relatedProject() const {
    return static_cast<Project*>(toOne(QStringLiteral("relatedProject")));
}

std::optional<QString> ATask::categoryName() const {
    Project* owner = project();
    ProjectCategory* category = owner ? owner->relatedCategory() : nullptr;
    if (!category)
        return std::nullopt;
    return category->optionalValue<QString>(QStringLiteral("name"));
}

QString ATask::projectName() const {
    Project* owner = project();
    const std::optional<QString> name =
        owner ? owner->optionalValue<QString>(QStringLiteral("name")) : std::nullopt;
    return name ? *name : QStringLiteral("-");
}

QString ATask::categoryAndProjectName() const {
    if (const std::optional<QString> category = categoryName())
        return *category + kSeparator + projectName();
    return projectName();
}

QString ATask::displayName() const {
    ATask* parent = relatedTask();
    if (parent && parent->value(QStringLiteral("name")).isValid())
        return parent->name() + kSeparator + name();
    return name();
}

QString ATask::fullTitle() const {
    return categoryAndProjectName() + kSeparator + displayName();
}

RGBColor ATask::color() const {
    if (Project* owner = project())
        return RGBColor::fromHex(quint32(owner->intValue(QStringLiteral("color"))));
    return RGBColor::fromHex(0xFFFFFF);
}

RGBColor ATask::displayColor() const {
    RGBColor base = RGBColor::fromHex(0x000000);
    qsizetype position = 0;
    qsizetype count = 0;
    if (ATask* parent = relatedTask()) {
        const QList<ManagedObject*> siblings = parent->toMany(QStringLiteral("subtasks"));
        if (const std::optional<qsizetype> index = sortedPosition(siblings, this)) {
            position = *index;
            count = siblings.size();
            base = parent->displayColor();
        }
    }
    if (Project* owner = relatedProject()) {
        const QList<ManagedObject*> siblings = owner->toMany(QStringLiteral("tasks"));
        if (const std::optional<qsizetype> index = sortedPosition(siblings, this)) {
            position = *index;
            count = siblings.size();
            base = RGBColor::fromHex(quint32(owner->intValue(QStringLiteral("color"))));
        }
    }
    return shadedColor(base, position, count);
}

QList<ATask*> ATask::sortedBySortIndex(QList<ATask*> tasks) {
    // Each index is read once: the comparisons would read them again and again.
    std::vector<std::pair<qint64, ATask*>> keyed;
    keyed.reserve(size_t(tasks.size()));
    for (ATask* task : tasks)
        keyed.emplace_back(task->sortIndex(), task);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < tasks.size(); ++i)
        tasks[i] = keyed[size_t(i)].second;
    return tasks;
}

RGBColor ATask::shadedColor(const RGBColor& base, qsizetype position, qsizetype count) {
    const RGBColor shade = base.mixedWith(RGBColor::fromHex(0x000000), 0.5);
    return base.mixedWith(shade, double(position) / double(std::max<qsizetype>(count, 10)));
}

QList<ATask*> ATask::sortedSubtasks(const DataFilter& filter) const {
    const QList<ATask*> subtasks = ObjectContextConvenience::typed<ATask>(toMany(QStringLiteral("subtasks")));
    // Every total asks for the sub-tasks; most tasks have none to filter.
    if (subtasks.isEmpty())
        return {};
    QList<Predicate> predicates;
    if (!filter.searchTerm.isEmpty()) {
        predicates.append(ModelEnvironment::searchPredicate(
            {QStringLiteral("relatedTask.relatedProject.relatedCategory.name"),
             QStringLiteral("relatedTask.relatedProject.name"), QStringLiteral("relatedTask.name"),
             QStringLiteral("name")},
            filter.searchTerm));
    }
    if (const std::optional<Predicate> assigned = ModelEnvironment::assignedPredicate(filter))
        predicates.append(*assigned);
    if (filter.hideCompletedTasks)
        predicates.append(
            Predicate::compare(QStringLiteral("completedDate"), Predicate::Operator::equal, QVariant()));
    return sortedBySortIndex(ModelEnvironment::filtered(subtasks, predicates));
}

void ATask::loadCache() {
    if (m_cacheLoaded)
        return;
    m_cacheLoaded = true;
    m_recordsConfirmed = false;
    m_cache = Cache::decode(value(QStringLiteral("localCacheData")).toByteArray()).value_or(Cache());
    m_cache.resolveRecords(context());
}

bool ATask::hasRecords() const {
    if (!context())
        return false;
    // Asked as for many tasks at once, without the records being read: a fresh stored cache
    // answers from the store alone.
    auto* self = const_cast<ATask*>(this);
    return context()->ownersWithMembers({self}, QStringLiteral("records")).contains(self);
}

Predicate ATask::ownRecordsPredicate() const {
    return Predicate::compare(QStringLiteral("relatedTask"), Predicate::Operator::equal,
                              QVariant::fromValue<ManagedObject*>(const_cast<ATask*>(this)));
}

bool ATask::sumFinishedRecords(const RecordSum& add) const {
    if (!context())
        return true;
    // A task can hold thousands of records: the finished ones are read as values, so that a
    // change of one of them does not make objects of all the others.
    FetchRequest request(ATaskRecord::entityName());
    request.predicate = ownRecordsPredicate();
    enum Key { timeStart, timeEnd, billingState, traveledDistance, userID };
    const QStringList keys{QStringLiteral("timeStart"), QStringLiteral("timeEnd"),
                           QStringLiteral("billingState"), QStringLiteral("traveledDistance"),
                           QStringLiteral("userID")};
    const RecordRules rules(this);
    const QString me = ATaskRecord::localUserID();
    return context()->readRows(request, keys, [&](const StoredRow& row) {
        // The running ones are kept as objects, read by `runningRecords`.
        if (!row.has(timeEnd))
            return;
        const RecordFigures figures = rules.figures(row.entityName(), row.optionalInteger(timeStart),
                                                    row.integer(timeEnd), row.real(traveledDistance));
        const TaskRecordBillingState state =
            billingStateFromRawValue(row.integer(billingState)).value_or(TaskRecordBillingState::unbilled);
        add(row.text(userID) == me, row.integer(timeEnd), figures.roundedDuration, figures.revenue, state);
    });
}

QList<ATaskRecord*> ATask::runningRecords() const {
    if (!context())
        return {};
    const Predicate running =
        ownRecordsPredicate() &&
        Predicate::compare(QStringLiteral("timeEnd"), Predicate::Operator::equal, QVariant());
    return fetch<ATaskRecord>(*context(), running, std::nullopt, std::nullopt);
}

bool ATask::needsRecordsConfirmed() const {
    return (m_cache.totalRoundedTimeSpent > 0 || m_cache.totalRevenue > 0) && !m_recordsConfirmed;
}

void ATask::confirmStoredRecords(const QList<ATask*>& tasks) {
    QList<ManagedObject*> unconfirmed;
    ObjectContext* shared = nullptr;
    for (ATask* task : tasks) {
        if (!task->context() || (shared && task->context() != shared))
            continue;
        shared = task->context();
        task->loadCache();
        if (task->needsRecordsConfirmed())
            unconfirmed.append(task);
    }
    if (!shared || unconfirmed.isEmpty())
        return;
    // A task found without records is left to `updatedCache`, which asks again and drops
    // its cache.
    const QSet<const ManagedObject*> withRecords =
        shared->ownersWithMembers(unconfirmed, QStringLiteral("records"));
    for (ManagedObject* task : std::as_const(unconfirmed)) {
        if (withRecords.contains(task))
            static_cast<ATask*>(task)->m_recordsConfirmed = true;
    }
}

void ATask::updatedCache() {
    loadCache();
    if (needsRecordsConfirmed()) {
        if (hasRecords())
            m_recordsConfirmed = true;
        else
            invalidateCache();
    }
    if (m_cache.cacheFresh)
        return;
    std::optional<qint64> latest;
    auto add = [&](bool own, std::optional<qint64> end, double rounded, double money,
                   TaskRecordBillingState state) {
        if (end) {
            m_cache.totalRoundedTimeSpent += rounded;
            m_cache.totalRevenue += money;
            if (own) {
                m_cache.totalMeRoundedTimeSpent += rounded;
                m_cache.totalMeRevenue += money;
                if (!latest || *end >= *latest)
                    latest = *end;
            }
        }
        switch (state) {
        case TaskRecordBillingState::billed:
            m_cache.totalBilled += money;
            m_cache.totalBilledTime += rounded;
            break;
        case TaskRecordBillingState::paid:
            m_cache.totalPaid += money;
            m_cache.totalPaidTime += rounded;
            break;
        case TaskRecordBillingState::unbilled:
            m_cache.totalUnBilled += money;
            m_cache.totalUnBilledTime += rounded;
            break;
        }
    };
    auto addRecord = [&](ATaskRecord* record) {
        if (record->isDeleted())
            return;
        const bool own = record->userID() == ATaskRecord::localUserID();
        const std::optional<QDateTime> end = record->timeEnd();
        if (!end && own) {
            m_cache.activeRecord = record;
            m_cache.activeRecordID = record->uniqueID();
        } else if (!end) {
            m_cache.userActiveRecords.append(record);
            m_cache.refreshUserActiveRecordIDs();
        }
        add(own, end ? std::optional<qint64>(end->toMSecsSinceEpoch()) : std::nullopt,
            record->roundedDuration(), record->revenue(), record->countedBillingState());
    };
    // Stored data marked stale can still hold sums and running records; adding the records
    // onto them would count everything twice.
    m_cache = Cache();
    m_cache.cacheFresh = true;
    if (!sumFinishedRecords(add)) {
        // What the store could not read, the records' own objects tell.
        m_cache = Cache();
        m_cache.cacheFresh = true;
        latest.reset();
        for (ManagedObject* object : toMany(QStringLiteral("records")))
            addRecord(static_cast<ATaskRecord*>(object));
    } else {
        for (ATaskRecord* record : runningRecords())
            addRecord(record);
    }
    if (latest)
        m_cache.lastWorked = QDateTime::fromMSecsSinceEpoch(*latest, Qt::UTC);
    if (m_cache.activeRecord)
        m_cache.lastWorked.reset();
    m_recordsConfirmed = true;
    // A cache attribute: writing it neither registers undo nor makes the save announce
    // the task as changed.
    storeCache(m_cache.encode());
}

double ATask::activeTime(bool ownOnly) {
    updatedCache();
    double seconds = m_cache.activeRecord ? m_cache.activeRecord->duration() : 0.0;
    if (ownOnly)
        return seconds;
    for (ATaskRecord* record : std::as_const(m_cache.userActiveRecords))
        seconds += secondsSinceEpoch(record->effectiveTimeEnd()) - secondsSinceEpoch(record->timeStart());
    return seconds;
}

double ATask::total(Total kind, const DataFilter& filter) {
    double sum = 0;
    if (filter.dateRange) {
        const bool mine = kind == Total::myRoundedTime || kind == Total::myRevenue;
        const QList<ATaskRecord*> found =
            records(filter.dateRange->from, filter.dateRange->to,
                    mine ? std::optional<QString>(ATaskRecord::localUserID()) : std::nullopt);
        const double now = secondsSinceEpoch(Clock::now());
        const TaskRecordBillingState wanted =
            kind == Total::billed || kind == Total::billedTime ? TaskRecordBillingState::billed
            : kind == Total::paid || kind == Total::paidTime   ? TaskRecordBillingState::paid
                                                               : TaskRecordBillingState::unbilled;
        for (ATaskRecord* record : found) {
            const TaskRecordBillingState state = record->countedBillingState();
            auto timeOf = [&] {
                return record->timeEnd() ? record->roundedDuration()
                                         : now - secondsSinceEpoch(record->timeStart());
            };
            switch (kind) {
            case Total::roundedTime:
            case Total::myRoundedTime:
                sum += timeOf();
                break;
            case Total::revenue:
            case Total::myRevenue:
                sum += record->revenue();
                break;
            case Total::unbilled:
            case Total::billed:
            case Total::paid:
                if (state == wanted)
                    sum += record->revenue();
                break;
            case Total::unbilledTime:
            case Total::billedTime:
            case Total::paidTime:
                if (state == wanted)
                    sum += record->roundedDuration();
                break;
            }
        }
    } else {
        updatedCache();
        switch (kind) {
        case Total::roundedTime:
            sum = m_cache.totalRoundedTimeSpent + activeTime(false);
            break;
        case Total::myRoundedTime:
            sum = m_cache.totalMeRoundedTimeSpent + activeTime(true);
            break;
        case Total::revenue:
            sum = m_cache.totalRevenue + (m_cache.activeRecord ? m_cache.activeRecord->revenue() : 0.0);
            for (ATaskRecord* record : std::as_const(m_cache.userActiveRecords))
                sum += record->revenue();
            break;
        case Total::myRevenue:
            sum = m_cache.totalMeRevenue + (m_cache.activeRecord ? m_cache.activeRecord->revenue() : 0.0);
            break;
        case Total::unbilled:
            sum = m_cache.totalUnBilled;
            break;
        case Total::billed:
            sum = m_cache.totalBilled;
            break;
        case Total::paid:
            sum = m_cache.totalPaid;
            break;
        case Total::unbilledTime:
            sum = m_cache.totalUnBilledTime;
            break;
        case Total::billedTime:
            sum = m_cache.totalBilledTime;
            break;
        case Total::paidTime:
            sum = m_cache.totalPaidTime;
            break;
        }
    }
    for (ATask* subtask : sortedSubtasks(filter))
        sum += subtask->total(kind, filter);
    return sum;
}

double ATask::roundedTimeSpent(const DataFilter& filter) {
    if (source() == int(SourceType::team)) {
        TeamSession* session = ModelEnvironment::teamSession();
        const bool admin =
            session && session->member() && session->member()->role() == TeamMember::Role::admin;
        if (!admin) {
            const double teamTotal = recurringPeriodTotal(filter);
            if (teamTotal > 0)
                return teamTotal;
        }
    }
    return total(Total::roundedTime, filter);
}

double ATask::myRoundedTimeSpent(const DataFilter& filter) {
    return total(Total::myRoundedTime, filter);
}

double ATask::revenue(const DataFilter& filter) {
    return total(Total::revenue, filter);
}

double ATask::myRevenue(const DataFilter& filter) {
    return total(Total::myRevenue, filter);
}

double ATask::unbilledRevenue(const DataFilter& filter) {
    return total(Total::unbilled, filter);
}

double ATask::billedRevenue(const DataFilter& filter) {
    return total(Total::billed, filter);
}

double ATask::paidRevenue(const DataFilter& filter) {
    return total(Total::paid, filter);
}

double ATask::unbilledTime(const DataFilter& filter) {
    return total(Total::unbilledTime, filter);
}

double ATask::billedTime(const DataFilter& filter) {
    return total(Total::billedTime, filter);
}

double ATask::paidTime(const DataFilter& filter) {
    return total(Total::paidTime, filter);
}

double ATask::recurringPeriodTotal(const DataFilter& filter) {
    const double cached = doubleValue(QStringLiteral("cachedTotal"));
    double result = 0;
    bool own = false;
    if (cached > 0 && !filter.dateRange) {
        own = true;
    } else if (cached > 0) {
        const std::optional<RecurringPeriod> period = decodeRecurringPeriod(recurringPeriod());
        const std::optional<DateRange> current =
            period ? recurrenceInterval(Clock::now(), 0, *period) : std::nullopt;
        own = current && *current == *filter.dateRange;
    }
    if (own) {
        result = cached;
    } else {
        for (ATask* subtask : sortedSubtasks(filter))
            result += subtask->recurringPeriodTotal(filter);
    }
    return result > 0 ? result + activeTime(false) : 0.0;
}

double ATask::planLeft(bool duration, const DataFilter& filter) {
    updatedCache();
    const double planned = duration ? plannedDuration() : plannedBudget();
    if (planned > 0) {
        DataFilter all = filter;
        all.hideCompletedTasks = false;
        return planned - (duration ? roundedTimeSpent(all) : revenue(all));
    }
    double sum = 0;
    for (ATask* subtask : sortedSubtasks(filter))
        sum += subtask->planLeft(duration, filter);
    return sum;
}

double ATask::plannedDurationProgress(const DataFilter& filter) {
    return planLeft(true, filter);
}

double ATask::plannedBudgetProgress(const DataFilter& filter) {
    return planLeft(false, filter);
}

double ATask::addSubtaskPlannedDuration(double sum, ATask* task, const DataFilter& filter) {
    if (task->plannedDuration() > 0)
        return sum + task->plannedDuration();
    double below = 0;
    for (ATask* subtask : task->sortedSubtasks(filter))
        below = addSubtaskPlannedDuration(below, subtask, filter);
    return sum + below;
}

double ATask::addSubtaskPlannedBudget(double sum, ATask* task, const DataFilter& filter) {
    if (task->plannedBudget() > 0)
        return sum + task->plannedBudget();
    double below = 0;
    for (ATask* subtask : task->sortedSubtasks(filter))
        below = addSubtaskPlannedBudget(below, subtask, filter);
    return sum + below;
}

namespace {

using Form = SyncKey::Form;
using Out = SyncKey::Out;
using Scope = SyncKey::Scope;
constexpr Out kAbsent = Out::absentWhenUnset;

// Every kind of task, in the order in which a dictionary is applied. A fixed-rate or
// mileage task keeps its start date to itself.
constexpr SyncKey kTaskKeys[] = {
    {"revision", "revision", Form::number},
    {"billable", "billable", Form::number},
    {"completed_date", "completedDate", Form::date, Out::nullWhenUnset},
    {"created_date", "createdDate", Form::date, Out::nullWhenUnset},
    {"due_date", "dueDate", Form::date, Out::nullWhenUnset},
    {"name", "name", Form::text},
    {"note", "note", Form::text, Out::emptyTextWhenUnset},
    {"planned_budget", "plannedBudget", Form::number},
    {"planned_duration", "plannedDuration", Form::number},
    {"modifier_flags", "modifierFlags", Form::integer},
    {"recurring_period", "recurringPeriod", Form::number},
    {"start_date", "startDate", Form::date, Out::nullWhenUnset, Scope::any, "TimedTask"},
    {"hourly_rate", "hourlyRate", Form::number, kAbsent, Scope::any, "TimedTask"},
    {"rounding_method", "roundingMethod", Form::number, kAbsent, Scope::any, "TimedTask"},
    {"rounding_minutes", "roundingMinutes", Form::number, kAbsent, Scope::any, "TimedTask"},
    {"kilometer_rate", "kilometerRate", Form::number, kAbsent, Scope::any, "MileageTask"},
    {"fixed_rate", "fixedRate", Form::number, kAbsent, Scope::any, "FixedRateTask"},
    {"quantity", "quantity", Form::number, kAbsent, Scope::any, "FixedRateTask"},
    {"opened", "opened", Form::boolean, kAbsent, Scope::localOnly},
    {"sort_index", "sortIndex", Form::number, kAbsent, Scope::localOnly},
    {"hide_completed", "hideCompleted", Form::number, kAbsent, Scope::localOnly},
    // The team server's figure for the current period; only ever received.
    {"cached_total", "cachedTotal", Form::number, Out::never},
};

} // namespace

QStringList ATask::relevantKeys() const {
    QStringList keys{
        QStringLiteral("billable"),       QStringLiteral("completedDate"),  QStringLiteral("createdDate"),
        QStringLiteral("startDate"),      QStringLiteral("dueDate"),        QStringLiteral("name"),
        QStringLiteral("note"),           QStringLiteral("plannedBudget"),  QStringLiteral("plannedDuration"),
        QStringLiteral("hourlyRate"),     QStringLiteral("roundingMethod"), QStringLiteral("roundingMinutes"),
        QStringLiteral("kilometerRate"),  QStringLiteral("fixedRate"),      QStringLiteral("quantity"),
        QStringLiteral("relatedTask"),    QStringLiteral("relatedProject"), QStringLiteral("modifierFlags"),
        QStringLiteral("recurringPeriod")};
    if (source() != 1)
        keys << QStringLiteral("opened") << QStringLiteral("sortIndex") << QStringLiteral("hideCompleted");
    return keys;
}

QJsonObject ATask::toDict() const {
    QJsonObject dict = SyncDictionary::write(*this, kTaskKeys);
    // A sub-task names its parent task, even when it also has a project.
    const AData* parent = relatedTask();
    if (!parent)
        parent = relatedProject();
    if (const std::optional<QString> parentID = SyncDictionary::relatedID(parent))
        dict.insert(QStringLiteral("related_id"), *parentID);
    return dict;
}

void ATask::updateFromDict(const QJsonObject& dict) {
    SyncDictionary::apply(*this, dict, kTaskKeys);
    invalidateCache();
}

#include "app/Classes/export/BaseExporter.h"

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "Plinth/Clock.h"

#include <QtCore/QHash>
#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

void appendOnce(QStringList& list, const QString& value) {
    if (!list.contains(value))
        list.append(value);
}

// Rounds halves away from zero, as money is rounded on invoices.
double roundedMoney(double value, int digits) {
    const double scale = std::pow(10.0, digits);
    return std::round(value * scale) / scale;
}

TaskRecordBillingState billingState(const ATaskRecord& record) {
    const qint64 state = record.billingState().value_or(0);
    if (state == 1)
        return TaskRecordBillingState::billed;
    if (state == 2)
        return TaskRecordBillingState::paid;
    return TaskRecordBillingState::unbilled;
}

// Adds the record's amounts; `seconds` is its exact duration, read once by the caller.
void addAmounts(BaseExporter::ExportRow& row, const ATaskRecord& record, ATask* task, double seconds) {
    if (dynamic_cast<const TimedTaskRecord*>(&record)) {
        const auto* timedTask = dynamic_cast<const TimedTask*>(task);
        if (!timedTask)
            return;
        const QVariant rate = timedTask->value(QStringLiteral("hourlyRate"));
        const QVariant minutes = timedTask->value(QStringLiteral("roundingMinutes"));
        const QVariant method = timedTask->value(QStringLiteral("roundingMethod"));
        if (!rate.isValid() || !minutes.isValid() || !method.isValid())
            return;
        row.type = BaseExporter::RowType::timed;
        // What the record's own rounded duration and revenue give, without reading its
        // times and task again for each.
        const double rounded = TimedTaskRecord::roundedSeconds(seconds, task);
        row.duration += rounded;
        row.exactDuration += seconds;
        row.sum += TimedTaskRecord::revenueOf(rounded, task);
        row.rate = rate.toDouble();
        row.roundingMinutes = minutes.toLongLong();
        row.roundingMethod = method.toLongLong();
    } else if (const auto* mileage = dynamic_cast<const MileageTaskRecord*>(&record)) {
        if (!dynamic_cast<const MileageTask*>(task))
            return;
        row.type = BaseExporter::RowType::mileage;
        row.duration += mileage->roundedDuration();
        row.exactDuration += seconds;
        row.distance += mileage->doubleValue(QStringLiteral("traveledDistance"));
        row.rate = task->doubleValue(QStringLiteral("kilometerRate"));
        row.sum += mileage->revenue();
    } else if (const auto* fixed = dynamic_cast<const FixedRateTaskRecord*>(&record)) {
        if (!dynamic_cast<const FixedRateTask*>(task))
            return;
        row.type = BaseExporter::RowType::fixed;
        row.quantity += task->doubleValue(QStringLiteral("quantity"));
        row.rate = task->doubleValue(QStringLiteral("fixedRate"));
        row.sum += fixed->revenue();
    }
}

// What rows print about a task and its project, read once per task rather than per record.
struct TaskFacts {
    QString category;
    QString categoryID;
    QString project;
    QString projectID;
    QString task;
    QString taskID;
    QString subtask;
    QString subtaskID;
    bool clusterProject = false;
    bool isSubtask = false;
};

TaskFacts taskFacts(ATask* task) {
    TaskFacts facts;
    if (!task)
        return facts;
    Project* project = task->project();
    ProjectCategory* category = project ? project->relatedCategory() : nullptr;
    facts.category = category ? category->name() : QString();
    facts.categoryID = category ? category->uniqueID() : QString();
    facts.project = project ? project->name() : QString();
    facts.projectID = project ? project->uniqueID() : QString();
    facts.clusterProject = project && project->isCluster();
    ATask* parent = task->relatedTask();
    if (parent && !parent->name().isEmpty() && !parent->uniqueID().isEmpty()) {
        facts.task = parent->name();
        facts.taskID = parent->uniqueID();
        facts.subtask = task->name();
        facts.subtaskID = task->uniqueID();
        facts.isSubtask = true;
    } else {
        facts.task = task->name();
        facts.taskID = task->uniqueID();
    }
    return facts;
}

} // namespace

BaseExporter::ExportRow::ExportRow()
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()), timeStart(Clock::now()),
      timeEnd(timeStart) {}

BaseExporter::ExportRow::ExportRow(QString rowID, QDateTime start)
    : id(std::move(rowID)), timeStart(std::move(start)), timeEnd(timeStart) {}

QString BaseExporter::rawValue(RowType type) {
    switch (type) {
    case RowType::timed:
        return QStringLiteral("timed");
    case RowType::mileage:
        return QStringLiteral("mileage");
    case RowType::fixed:
        return QStringLiteral("fixed");
    case RowType::nonworking:
        return QStringLiteral("nonworking");
    }
    return {};
}

std::optional<BaseExporter::RowType> BaseExporter::rowTypeFromRawValue(const QString& rawValue) {
    for (RowType type : {RowType::timed, RowType::mileage, RowType::fixed, RowType::nonworking}) {
        if (BaseExporter::rawValue(type) == rawValue)
            return type;
    }
    return std::nullopt;
}

BaseExporter::BaseExporter(ExportEnvironment environment) : m_environment(std::move(environment)) {}

std::optional<QString> BaseExporter::memberName(const QString& userID) const {
    for (const TeamMember& member : m_environment.members) {
        if (NonWorkingRecord::memberKey(member) == userID)
            return member.name();
    }
    return std::nullopt;
}

QList<BaseExporter::ExportRow> BaseExporter::exportRows(const QList<ATaskRecord*>& records,
                                                        ClusterOption clusterOption) const {
    QHash<QString, qsizetype> indexByKey;
    QList<ExportRow> rows;
    QList<qint64> startKeys;
    QHash<ATask*, TaskFacts> factsByTask;
    if (clusterOption == ClusterOption::none) {
        // A row per record.
        rows.reserve(records.size());
        indexByKey.reserve(records.size());
        startKeys.reserve(records.size());
    }
    for (ATaskRecord* record : records) {
        const std::optional<QDateTime> stored = record->timeStart();
        if (!stored)
            continue;
        // The store's dates carry a time zone object, which makes every later comparison and
        // conversion slow; the same instants in plain UTC are cheap.
        const auto start = QDateTime::fromMSecsSinceEpoch(stored->toMSecsSinceEpoch(), Qt::UTC);
        ATask* task = record->relatedTask();
        // Each value read of a record looks it up by name: read once here.
        const QString recordID = record->uniqueID();
        const QString key = clusterOption == ClusterOption::taskDay
                                ? (task ? task->uniqueID() : QString()) +
                                      start.toLocalTime().date().toString(QStringLiteral("yyyyMMdd"))
                                : recordID;
        const QString storedUserID = record->userID();
        const QString userID = storedUserID.isEmpty() ? ATaskRecord::localUserID() : storedUserID;

        qsizetype index = rows.size();
        if (const auto found = indexByKey.constFind(key); found != indexByKey.constEnd()) {
            index = *found;
        } else {
            indexByKey.insert(key, index);
            rows.emplaceBack(recordID, start);
            startKeys.append(0);
        }
        ExportRow& row = rows[index];

        auto known = factsByTask.constFind(task);
        if (known == factsByTask.constEnd())
            known = factsByTask.insert(task, taskFacts(task));
        const TaskFacts& facts = *known;
        row.id = recordID;
        row.clustered = clusterOption == ClusterOption::taskDay || facts.clusterProject;
        row.timeStart = start;
        const qint64 endMSecs = record->effectiveTimeEnd().toMSecsSinceEpoch();
        row.timeEnd = QDateTime::fromMSecsSinceEpoch(endMSecs, Qt::UTC);
        startKeys[index] = start.toMSecsSinceEpoch();
        row.category = facts.category;
        row.categoryID = facts.categoryID;
        row.project = facts.project;
        row.projectID = facts.projectID;
        row.billingState = billingState(*record);
        row.task = facts.task;
        row.taskID = facts.taskID;
        if (facts.isSubtask) {
            row.subtask = facts.subtask;
            row.subtaskID = facts.subtaskID;
        }

        const QString note = record->stringValue(QStringLiteral("note"));
        if (!note.isEmpty())
            appendOnce(row.notes, note);
        appendOnce(row.userIDs, userID);
        if (const auto name = memberName(userID); name && !name->isEmpty())
            appendOnce(row.usernames, *name);

        addAmounts(row, *record, task, double(endMSecs - start.toMSecsSinceEpoch()) / 1000.0);
    }

    for (ExportRow& row : rows)
        row.sum = roundedMoney(row.sum, m_environment.moneyFractionDigits);
    // Records mostly come by start already: their rows then stay where they are.
    if (std::is_sorted(startKeys.cbegin(), startKeys.cend()))
        return rows;
    // Sorted by start through an index, so that rows are moved once, not on every swap.
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&startKeys](qsizetype a, qsizetype b) { return startKeys[a] < startKeys[b]; });
    QList<ExportRow> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype index : order)
        sorted.append(std::move(rows[index]));
    return sorted;
}

QList<BaseExporter::ExportRow> BaseExporter::nonWorkingRows(const QList<NonWorkingRecord*>& records,
                                                            const QDateTime& from, const QDateTime& to,
                                                            const std::optional<QString>& memberID) const {
    QList<ExportRow> rows;
    for (NonWorkingRecord* record : records) {
        const std::optional<QDateTime> start = record->timeStart();
        const std::optional<QDateTime> end = record->timeEnd();
        if (record->uniqueID().isEmpty() || !start || !end)
            continue;

        QStringList memberIDs;
        if (memberID) {
            memberIDs = {*memberID};
        } else if (record->userID() == ATaskRecord::allUsersID()) {
            for (const TeamMember& member : m_environment.members)
                memberIDs.append(NonWorkingRecord::memberKey(member));
            if (memberIDs.isEmpty())
                memberIDs = {ATaskRecord::localUserID()};
        } else {
            memberIDs = {record->userID()};
        }

        const NonWorkingRecord::Subtype subtype =
            NonWorkingRecord::subtypeFromRawValue(record->intValue(QStringLiteral("subtype"), -1))
                .value_or(NonWorkingRecord::Subtype::vacation);
        const QString note = record->stringValue(QStringLiteral("note"));
        for (const QString& member : memberIDs) {
            QList<TeamMember> matching;
            for (const TeamMember& each : m_environment.members) {
                if (NonWorkingRecord::memberKey(each) == member)
                    matching.append(each);
            }
            const NonWorkingRecord::Totals totals = record->total(from, to, matching);

            ExportRow row;
            row.id = record->uniqueID() + member;
            row.userIDs = {member};
            row.type = RowType::nonworking;
            row.nonWorkingSubType = subtype;
            row.task = NonWorkingRecord::title(subtype);
            row.usernames = {memberName(member).value_or(QString())};
            if (!note.isEmpty())
                row.notes = {note};
            row.duration = totals.time;
            row.exactDuration = totals.time;
            row.days = totals.days;
            row.timeStart = std::max(from, *start);
            row.timeEnd = std::min(to, *end);
            rows.append(row);
        }
    }
    return rows;
}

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

void addAmounts(BaseExporter::ExportRow& row, const ATaskRecord& record, ATask* task) {
    if (const auto* timed = dynamic_cast<const TimedTaskRecord*>(&record)) {
        const auto* timedTask = dynamic_cast<const TimedTask*>(task);
        if (!timedTask)
            return;
        const QVariant rate = timedTask->value(QStringLiteral("hourlyRate"));
        const QVariant minutes = timedTask->value(QStringLiteral("roundingMinutes"));
        const QVariant method = timedTask->value(QStringLiteral("roundingMethod"));
        if (!rate.isValid() || !minutes.isValid() || !method.isValid())
            return;
        row.type = BaseExporter::RowType::timed;
        row.duration += timed->roundedDuration();
        row.exactDuration += record.duration();
        row.sum += timed->revenue();
        row.rate = rate.toDouble();
        row.roundingMinutes = minutes.toLongLong();
        row.roundingMethod = method.toLongLong();
    } else if (const auto* mileage = dynamic_cast<const MileageTaskRecord*>(&record)) {
        if (!dynamic_cast<const MileageTask*>(task))
            return;
        row.type = BaseExporter::RowType::mileage;
        row.duration += mileage->roundedDuration();
        row.exactDuration += record.duration();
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

} // namespace

BaseExporter::ExportRow::ExportRow()
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()), timeStart(Clock::now()),
      timeEnd(timeStart) {}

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
    for (ATaskRecord* record : records) {
        const std::optional<QDateTime> start = record->timeStart();
        if (!start)
            continue;
        ATask* task = record->relatedTask();
        const QString key = clusterOption == ClusterOption::taskDay
                                ? (task ? task->uniqueID() : QString()) +
                                      start->toLocalTime().date().toString(QStringLiteral("yyyyMMdd"))
                                : record->uniqueID();
        const QString userID = record->userID().isEmpty() ? ATaskRecord::localUserID() : record->userID();

        const auto found = indexByKey.constFind(key);
        if (found == indexByKey.constEnd()) {
            indexByKey.insert(key, rows.size());
            rows.append(ExportRow());
        }
        ExportRow& row = rows[indexByKey.value(key)];

        Project* project = task ? task->project() : nullptr;
        ProjectCategory* category = project ? project->relatedCategory() : nullptr;
        row.id = record->uniqueID();
        row.clustered = clusterOption == ClusterOption::taskDay || (project && project->isCluster());
        row.timeStart = *start;
        row.timeEnd = record->effectiveTimeEnd();
        row.category = category ? category->name() : QString();
        row.categoryID = category ? category->uniqueID() : QString();
        row.project = project ? project->name() : QString();
        row.projectID = project ? project->uniqueID() : QString();
        row.billingState = billingState(*record);
        ATask* parent = task ? task->relatedTask() : nullptr;
        if (parent && !parent->name().isEmpty() && !parent->uniqueID().isEmpty()) {
            row.task = parent->name();
            row.taskID = parent->uniqueID();
            row.subtask = task->name();
            row.subtaskID = task->uniqueID();
        } else {
            row.task = task ? task->name() : QString();
            row.taskID = task ? task->uniqueID() : QString();
        }

        const QString note = record->stringValue(QStringLiteral("note"));
        if (!note.isEmpty())
            appendOnce(row.notes, note);
        appendOnce(row.userIDs, userID);
        if (const auto name = memberName(userID); name && !name->isEmpty())
            appendOnce(row.usernames, *name);

        addAmounts(row, *record, task);
    }

    for (ExportRow& row : rows)
        row.sum = roundedMoney(row.sum, m_environment.moneyFractionDigits);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ExportRow& a, const ExportRow& b) { return a.timeStart < b.timeStart; });
    return rows;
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

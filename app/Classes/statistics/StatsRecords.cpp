#include "app/Classes/statistics/StatsRecords.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/statistics/StatisticsSnapshot.h"

#include "Plinth/Date.h"

#include <QtCore/QHash>

#include <chrono>

namespace {

constexpr int readDays = 31;

QColor colorOf(const RGBColor& color) {
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}

// The shaded task colours read every sibling of the task and of its parent: only for the
// groupings that show them.
StatsTaskInfo taskInfo(ATask& task, bool withTaskColors) {
    StatsTaskInfo info;
    ATask* parent = task.relatedTask();
    ATask& group = parent ? *parent : task;
    Project* project = task.project();
    ProjectCategory* category = project ? project->relatedCategory() : nullptr;

    info.groupKeys[0] = category ? category->uniqueID() : QString();
    info.groupKeys[1] = project ? project->uniqueID() : QString();
    info.groupKeys[2] = group.uniqueID();
    info.groupKeys[3] = task.uniqueID();

    info.hasProject = project != nullptr;
    if (project) {
        info.projectID = project->uniqueID();
        info.projectSortIndex = project->globalSortIndex();
        info.projectKeepsDailyRecord = project->intValue(QStringLiteral("trackingMode")) == 1;
    }
    info.hasCategory = category != nullptr;
    if (category) {
        info.categoryName = category->name();
        info.categoryColor = quint32(category->intValue(QStringLiteral("color")));
        info.categorySortIndex = category->globalSortIndex();
    }
    info.color = colorOf(task.color());
    info.projectName = task.projectName();
    info.projectTitle = task.categoryAndProjectName();
    info.taskCategoryName = task.categoryName();
    if (withTaskColors) {
        info.displayColor = colorOf(task.displayColor());
        info.groupDisplayColor = parent ? colorOf(parent->displayColor()) : info.displayColor;
    }
    info.fullTitle = task.fullTitle();
    info.displayName = task.displayName();
    info.sortIndex = task.globalSortIndex();
    info.groupFullTitle = group.fullTitle();
    info.groupDisplayName = group.displayName();
    info.groupSortIndex = group.globalSortIndex();
    info.billable = task.billable();
    return info;
}

std::optional<QString> userIDOf(const std::optional<TeamMember>& member) {
    if (!member)
        return std::nullopt;
    return member->isMe() ? ATaskRecord::localUserID() : member->id();
}

} // namespace

std::shared_ptr<const StatsPeriodData::Values>
StatsPeriodData::values(DataModel& model, const StatisticsSnapshot& snapshot,
                        const std::function<bool()>& cancelled) {
    // Another run may be reading: wait for it, but not past a cancel.
    std::unique_lock lock(m_mutex, std::defer_lock);
    while (!lock.try_lock_for(std::chrono::milliseconds(5))) {
        if (cancelled())
            return nullptr;
    }
    if (!m_values && !cancelled()) {
        if (std::optional<Values> read = StatsPeriodData::read(model, snapshot, cancelled))
            m_values = std::make_shared<const Values>(std::move(*read));
    }
    return m_values;
}

std::optional<QList<StatsRecord>> StatsPeriodData::readRecords(DataModel& model, const RecordsFilter& filter,
                                                               const std::optional<QString>& userID,
                                                               bool teamScoped, bool withTaskColors,
                                                               const std::function<bool()>& cancelled) {
    DataModel::RecordQuery query;
    if (filter.selectsTasks()) {
        query.taskIDs = *filter.selectedTaskIDs;
        query.parents = model.selectedParents(query.taskIDs);
    }
    query.billingState = filter.billingState;
    query.billable = filter.billable;
    query.searchTerm = filter.notesSearchTerm;
    query.userID = userID;
    query.teamScoped = teamScoped;

    // Read a month at a time, so that a cancel ends a long period's read within one
    // month's fetch. The chunks split by start, so their records follow each other in the
    // order of one read.
    QList<ATaskRecord*> records;
    for (QDateTime from = filter.startDate; from <= filter.endDate; from = query.to.addMSecs(1)) {
        if (cancelled())
            return std::nullopt;
        query.from = from;
        query.to = std::min(filter.endDate, Date::endOfDay(from.addDays(readDays - 1)));
        records.append(model.records(query));
    }
    QHash<ATask*, std::shared_ptr<const StatsTaskInfo>> tasks;
    QList<StatsRecord> plainRecords;
    plainRecords.reserve(records.size());
    for (ATaskRecord* record : records) {
        StatsRecord plain;
        if (dynamic_cast<MileageTaskRecord*>(record)) {
            plain.kind = StatsRecord::Kind::mileage;
            plain.distance = record->doubleValue(QStringLiteral("traveledDistance"));
        } else if (dynamic_cast<FixedRateTaskRecord*>(record)) {
            plain.kind = StatsRecord::Kind::fixedRate;
        }
        plain.timeStart = record->timeStart();
        plain.timeEnd = record->timeEnd();
        plain.effectiveTimeEnd = record->effectiveTimeEnd();
        plain.roundedDuration = record->roundedDuration();
        plain.revenue = record->revenue();
        plain.userID = record->userID();
        if (ATask* task = record->relatedTask()) {
            auto found = tasks.constFind(task);
            if (found == tasks.constEnd())
                found = tasks.insert(task,
                                     std::make_shared<const StatsTaskInfo>(taskInfo(*task, withTaskColors)));
            plain.task = *found;
        }
        plainRecords.append(std::move(plain));
    }
    if (cancelled())
        return std::nullopt;
    return plainRecords;
}

std::optional<StatsPeriodData::Values> StatsPeriodData::read(DataModel& model,
                                                             const StatisticsSnapshot& snapshot,
                                                             const std::function<bool()>& cancelled) {
    const RecordsFilter& filter = snapshot.filter;
    Values values;
    std::optional<QList<StatsRecord>> records =
        readRecords(model, filter, userIDOf(filter.selectedMember), snapshot.assignedView,
                    snapshot.recordGrouping >= 2, cancelled);
    if (!records)
        return std::nullopt;
    values.records = std::move(*records);

    const std::optional<QString> userID = userIDOf(filter.selectedMember);
    const QList<NonWorkingRecord*> absences =
        model.nonWorkingRecords(filter.startDate, filter.endDate,
                                userID ? QStringList{*userID} : QStringList(), filter.notesSearchTerm);
    for (NonWorkingRecord* absence : absences) {
        if (cancelled())
            return std::nullopt;
        StatsAbsence plain;
        plain.timeStart = absence->timeStart();
        plain.timeEnd = absence->timeEnd();
        plain.userID = absence->userID();
        plain.subtype = absence->optionalValue<qint64>(QStringLiteral("subtype"));
        absence->updatedCache();
        plain.totalsPerMember = absence->cache().totalsPerMember;
        const NonWorkingRecord::Totals totals =
            absence->total(filter.startDate, filter.endDate, filter.selectedMembers);
        plain.periodTime = totals.time;
        plain.periodDays = totals.days;
        values.absences.append(std::move(plain));
    }
    return values;
}

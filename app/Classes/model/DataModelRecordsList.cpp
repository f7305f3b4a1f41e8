// The records screen's list: the records and absences of the filtered period grouped by
// day, project or task, the missing working time of the days, and the groups in order.

#include "app/Classes/model/DataModel.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilter.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/model/WorkingTimesCache.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <algorithm>

namespace {

// Sorts after every name that starts with a letter from A to Y.
const QString kNonWorkingGroupKey = QStringLiteral("ZZZzzzzzzzzz_nonworking");
const QString kSeparator = QStringLiteral(": ");
// The suggested length of a new record on an empty list.
constexpr double kEmptyListDuration = 3600;

enum class Layout { day, project, task };

Layout layoutOf(const LocalPreferences& preferences) {
    switch (preferences.recordsGrouping()) {
    case 1:
        return Layout::project;
    case 2:
        return Layout::task;
    default:
        return Layout::day;
    }
}

// The day in the current locale and time zone: the day layout's group key, which sorts as
// the days do.
QString dayKey(const QDateTime& date) {
    static const std::unique_ptr<DateFormatter> dayKeyFormatter = [] {
        auto formatter = std::make_unique<DateFormatter>();
        formatter->setDateFormat(QStringLiteral("yyyyMMdd"));
        return formatter;
    }();
    return dayKeyFormatter->string(date);
}

// The day a record belongs to, found once for each run of records on one day: the records
// come ordered by their start, so nearly every one falls into the day of the one before.
class DayFinder {
public:
    struct Day {
        // Noon, the list's "yyyyMMdd" key, and the day's bounds in ms since the epoch, the
        // end excluded.
        QDateTime noon;
        QString key;
        qint64 first = 0;
        qint64 next = 0;
    };

    const Day& dayOf(const QDateTime& date) {
        const qint64 moment = date.toMSecsSinceEpoch();
        if (moment >= m_day.first && moment < m_day.next)
            return m_day;
        m_day.noon = Date::midOfDay(date);
        m_day.key = dayKey(m_day.noon);
        m_day.first = Date::startOfDay(date).toMSecsSinceEpoch();
        m_day.next = Date::startOfDay(Date::dateByAddingInterval(m_day.noon, Date::DurationInterval::day, 1))
                         .toMSecsSinceEpoch();
        return m_day;
    }

private:
    Day m_day;
};

QString dayTitle(const QDateTime& date) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->dateTimeLong->string(date) : QString();
}

std::optional<QString> categoryNameOf(const ATask& task) {
    std::optional<QString> name = task.categoryName();
    if (name && name->isEmpty())
        return std::nullopt;
    return name;
}

QString groupKey(Layout layout, const ATask& task, const DayFinder::Day& day) {
    if (layout == Layout::day)
        return day.key;
    QString key = task.projectName();
    if (const std::optional<QString> category = categoryNameOf(task))
        key = *category + kSeparator + key;
    return layout == Layout::project ? key : key + kSeparator + task.displayName();
}

void setGroupTexts(RecordGroup& group, Layout layout, const ATask& task, const QDateTime& day) {
    switch (layout) {
    case Layout::day:
        group.title = dayTitle(day);
        break;
    case Layout::project:
        group.title = task.projectName();
        group.subtitle = categoryNameOf(task).value_or(QString());
        break;
    case Layout::task: {
        group.title = task.displayName();
        const std::optional<QString> category = categoryNameOf(task);
        group.subtitle = category ? *category + kSeparator + task.projectName() : task.projectName();
        break;
    }
    }
}

std::optional<QString> userIDOf(const std::optional<TeamMember>& member) {
    if (!member)
        return std::nullopt;
    return member->isMe() ? ATaskRecord::localUserID() : member->id();
}

double expectedTime(WorkingTimesCache& workingTimes, const QDateTime& day) {
    return workingTimes.expectedWorkingTime(day) - workingTimes.nonWorkingTime(day);
}

QDateTime nextNoon(const QDateTime& date) {
    return Date::midOfDay(Date::dateByAddingInterval(date, Date::DurationInterval::day, 1));
}

// Rounded seconds of the local user's records in the group.
double localRecordsTime(const RecordGroup& group) {
    double own = 0;
    for (const RecordGroupEntry& entry : group.entries) {
        const auto* record = std::get_if<ATaskRecord*>(&entry);
        if (record && (*record)->userID() == ATaskRecord::localUserID())
            own += (*record)->roundedDuration();
    }
    return own;
}

// The rounded seconds of a group whose rows are all finished records: of everyone (its
// duration) and of the local user. None when another row or a running record is among them.
struct FinishedTimes {
    double total = 0;
    double own = 0;
};

std::optional<FinishedTimes> finishedTimes(const RecordGroup& group) {
    FinishedTimes times;
    for (const RecordGroupEntry& entry : group.entries) {
        const auto* record = std::get_if<ATaskRecord*>(&entry);
        if (!record || !(*record)->timeEnd())
            return std::nullopt;
        const double seconds = (*record)->roundedDuration();
        times.total += seconds;
        if ((*record)->userID() == ATaskRecord::localUserID())
            times.own += seconds;
    }
    return times;
}

QList<TeamMember> shownMembers(const RecordsFilter& filter) {
    if (filter.selectedMember)
        return {*filter.selectedMember};
    return {};
}

EmptyCellData missingRecordRow(const QDateTime& date, double duration, const RecordGroup& group) {
    return EmptyCellData(EmptyCellData::CellType::missingRecord, date, duration, group.title);
}

} // namespace

QList<RecordsListRow> DataModel::recordsListEntries(const RecordsFilter& filter) {
    WorkingTimesCache workingTimes(*this, filter.selectedMembers);
    workingTimes.preloadNonWorkingTimes(filter.startDate, filter.endDate);
    const LocalPreferences& preferences = localPreferences();
    const Layout layout = layoutOf(preferences);
    const bool assignedOnly = preferences.adminViewMode() == AdminViewMode::assigned;

    RecordQuery query;
    query.from = Date::startOfDay(filter.startDate);
    query.to = Date::endOfDay(filter.endDate);
    if (filter.selectsTasks()) {
        query.taskIDs = *filter.selectedTaskIDs;
        query.parents = selectedParents(query.taskIDs);
    }
    query.ascending = preferences.recordsSortAscending();
    query.billingState = filter.billingState;
    query.billable = filter.billable;
    query.searchTerm = filter.notesSearchTerm;
    query.userID = userIDOf(filter.selectedMember);
    query.teamScoped = assignedOnly;
    const QList<ATaskRecord*> found = records(query);

    RecordGroupTable groups;
    addNonWorkingEntries(groups, filter, workingTimes);
    DayFinder days;
    for (ATaskRecord* record : found) {
        ATask* task = record->relatedTask();
        const std::optional<QDateTime> start = record->timeStart();
        if (!task || !start)
            continue;
        const DayFinder::Day& day = days.dayOf(*start);
        const QString key = groupKey(layout, *task, day);
        std::shared_ptr<RecordGroup>& group = groups[key];
        if (!group) {
            group = std::make_shared<RecordGroup>();
            group->key = key;
            group->expectedTime = expectedTime(workingTimes, day.noon);
            setGroupTexts(*group, layout, *task, day.noon);
        }
        record->setRecordGroup(group);
        group->entries.append(record);
        Project* project = task->project();
        if (!project)
            continue;
        group->timeStart = std::min(group->timeStart, *start);
        group->timeEnd = std::max(group->timeEnd, record->effectiveTimeEnd());
        if (project->isCluster()) {
            group->timeStart = Date::startOfDay(group->timeStart);
            group->timeEnd = Date::endOfDay(group->timeEnd);
        }
    }
    if (preferences.recordsShowsGaps())
        addGapEntries(groups, filter, workingTimes);

    QStringList keys = groups.keys();
    std::sort(keys.begin(), keys.end(), [layout](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return layout == Layout::day ? order > 0 : order < 0;
    });
    QList<RecordsListRow> rows;
    for (const QString& key : keys) {
        const std::shared_ptr<RecordGroup>& group = groups.value(key);
        rows.append(group);
        for (const RecordGroupEntry& entry : group->entries)
            std::visit([&rows](const auto& row) { rows.append(row); }, entry);
    }
    if (rows.isEmpty()) {
        const QDateTime now = Clock::now();
        QDateTime date = now;
        if (!(filter.startDate < now && filter.endDate > now))
            date = Date::midOfDay(filter.endDate < now ? filter.endDate : filter.startDate);
        rows.append(EmptyCellData(EmptyCellData::CellType::noRecords, date, kEmptyListDuration,
                                  QStringLiteral("empty")));
    }
    return rows;
}

void DataModel::addNonWorkingEntries(RecordGroupTable& groups, const RecordsFilter& filter,
                                     WorkingTimesCache& workingTimes) {
    if (filter.selectsTasks() || filter.billingState || filter.billable)
        return;
    QStringList userIDs;
    if (filter.selectedMember) {
        if (filter.selectedMember->isMe())
            userIDs.append(ATaskRecord::localUserID());
        else if (!filter.selectedMember->id().isEmpty())
            userIDs.append(filter.selectedMember->id());
    }
    const bool dayLayout = layoutOf(localPreferences()) == Layout::day;
    for (NonWorkingRecord* record :
         nonWorkingRecords(filter.startDate, filter.endDate, userIDs, filter.notesSearchTerm)) {
        const std::optional<QDateTime> start = record->timeStart();
        const std::optional<QDateTime> end = record->timeEnd();
        if (!start || !end)
            continue;
        const QDateTime firstNoon = Date::midOfDay(*start);
        const QDateTime lastDayEnd = Date::endOfDay(*end);
        const bool singleDay = Date::isSameDayDate(*start, *end);
        QDateTime cursor = std::max(filter.startDate, firstNoon);
        const QDateTime limit = std::min(filter.endDate, lastDayEnd);
        while (cursor < limit) {
            if (singleDay || record->isAbsent(cursor, filter.selectedMembers)) {
                const QString key = dayLayout ? dayKey(cursor) : kNonWorkingGroupKey;
                std::shared_ptr<RecordGroup>& group = groups[key];
                if (!group) {
                    group = std::make_shared<RecordGroup>();
                    group->key = key;
                    group->expectedTime = expectedTime(workingTimes, cursor);
                    group->title = dayLayout ? dayTitle(cursor)
                                             : localized(QStringLiteral("RecordsLayoutNonWorkingGroup"));
                    group->timeStart = Date::startOfDay(cursor);
                    group->timeEnd = Date::endOfDay(cursor);
                }
                group->entries.append(NonWorkingDayCellData(record, cursor));
            }
            cursor = nextNoon(cursor);
        }
    }
}

void DataModel::addGapEntries(RecordGroupTable& groups, const RecordsFilter& filter,
                              WorkingTimesCache& workingTimes) {
    if (filter.selectsTasks() || (filter.notesSearchTerm && !filter.notesSearchTerm->isEmpty()) ||
        filter.billable || filter.billingState)
        return;
    const bool ascending = localPreferences().recordsSortAscending();
    // The suggestions' figures of a day do not change within a build: one memo serves them
    // all, where a cache of their own would ask the store again for every row. It is the
    // build's own when that covers the same members.
    const QList<TeamMember> shown = shownMembers(filter);
    std::optional<WorkingTimesCache> ownTimes;
    if (shown != filter.selectedMembers) {
        ownTimes.emplace(*this, shown);
        ownTimes->preloadNonWorkingTimes(filter.startDate, filter.endDate);
    }
    WorkingTimesCache& memberTimes = ownTimes ? *ownTimes : workingTimes;
    for (const std::shared_ptr<RecordGroup>& group : std::as_const(groups)) {
        const std::optional<FinishedTimes> times = finishedTimes(*group);
        if (!times)
            continue;
        const double missing = group->expectedTime - times->total;
        if (missing <= 0)
            continue;
        // Either way round, the record that starts last.
        QDateTime date = Date::midOfDay(group->timeEnd);
        if (!group->entries.isEmpty()) {
            const RecordGroupEntry& reference = ascending ? group->entries.last() : group->entries.first();
            if (const auto* record = std::get_if<ATaskRecord*>(&reference))
                date = (*record)->effectiveTimeEnd();
        }
        const double suggested = expectedTime(memberTimes, date) - times->own;
        const EmptyCellData row = missingRecordRow(date, suggested > 0 ? suggested : missing, *group);
        if (ascending)
            group->entries.append(row);
        else
            group->entries.prepend(row);
    }

    QDateTime cursor = Date::midOfDay(filter.startDate);
    const QDateTime limit = std::min(filter.endDate, Date::endOfDay(Clock::now()));
    while (cursor < limit) {
        const QString key = dayKey(cursor);
        if (!groups.contains(key)) {
            const double expected = expectedTime(workingTimes, cursor);
            if (expected > 0) {
                auto group = std::make_shared<RecordGroup>();
                group->key = key;
                group->expectedTime = expected;
                group->title = dayTitle(cursor);
                group->timeStart = Date::startOfDay(cursor);
                group->timeEnd = group->timeStart;
                // Nothing recorded yet: the member's whole day is the suggestion.
                const double suggested = expectedTime(memberTimes, cursor);
                group->entries.append(missingRecordRow(Date::startOfStandardWorkingDay(cursor),
                                                       suggested > 0 ? suggested : expected, *group));
                groups.insert(key, group);
            }
        }
        cursor = nextNoon(cursor);
    }
}

double DataModel::suggestedMissingTime(const QDateTime& on, const RecordGroup& group,
                                       const RecordsFilter& filter) {
    WorkingTimesCache memberTimes(*this, shownMembers(filter));
    return expectedTime(memberTimes, on) - localRecordsTime(group);
}

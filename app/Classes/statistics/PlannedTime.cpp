#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/RecurringPeriod.h"
#include "app/Classes/model/entities/RGBColor.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/WorkingTimesCache.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <QtCore/QHash>

#include <algorithm>

namespace StatisticsGenerator {

namespace {

using Interval = Date::DurationInterval;

constexpr qint64 availableSortIndex = -99'999'999'999;
constexpr double groupAlpha = 0.2;
constexpr double availableAlpha = 0.1;

QDateTime nextDay(const QDateTime& day) {
    return Date::dateByAddingInterval(day, Interval::day, 1);
}

QColor colorOf(const RGBColor& color) {
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue));
}

struct GroupDescription {
    QString id;
    QColor color = Qt::white;
    QString label;
    QString headline;
    qint64 sortIndex = 0;
};

// The run's state: what it has planned so far, its caches and the working times of its
// members, read in the run's context.
class PlannedTimeRun {
public:
    explicit PlannedTimeRun(const StatsRun& run)
        : m_run(run), m_snapshot(run.snapshot), m_filter(run.snapshot.filter),
          m_workingTimes(run.model, run.snapshot.filter.selectedMembers) {}

    PlannedTime::Result compute();

private:
    QList<AData*> plannedItems();
    double trackedTimeToday();
    double available(const QDateTime& day) {
        return m_workingTimes.expectedWorkingTime(day) - m_workingTimes.nonWorkingTime(day);
    }
    double plannedTimePerWorkingDay(AData& item);
    double recurringPlannedTimePerDay(AData& item, const RecurringPeriod& period, const QDateTime& day);
    void addPlannedTime(double share, double availableTime, AData& item, const QDateTime& day);
    GroupDescription groupDescription(AData& item) const;
    static QDateTime today() { return Date::startOfDay(Clock::now()); }
    static std::optional<QDateTime> date(const AData& item, const char* key) {
        return item.optionalValue<QDateTime>(QLatin1String(key));
    }

    const StatsRun& m_run;
    const StatisticsSnapshot& m_snapshot;
    const RecordsFilter& m_filter;
    WorkingTimesCache m_workingTimes;
    QHash<QString, double> m_recurringPerDayCache;
    QList<KeyedElement<ChartElement>> m_elements;
    QHash<QString, qsizetype> m_elementForKey;
    QHash<QString, double> m_totalPlannedPerKey;
    double m_totalPlanned = 0;
};

QList<AData*> PlannedTimeRun::plannedItems() {
    ObjectContext* context = m_run.model.coreDataCoordinator().context();
    if (!context)
        return {};
    using Op = Predicate::Operator;
    QList<Predicate> predicates{
        Predicate::anyOf({Predicate::compare(QStringLiteral("startDate"), Op::less, m_filter.endDate) &&
                              Predicate::compare(QStringLiteral("dueDate"), Op::greater, m_filter.startDate),
                          Predicate::compare(QStringLiteral("recurringPeriod"), Op::greater, 0)}),
        Predicate::compare(QStringLiteral("completedDate"), Op::equal, QVariant())};
    if (m_filter.selectedTaskIDs)
        predicates.append(Predicate::compare(QStringLiteral("uniqueID"), Op::in, *m_filter.selectedTaskIDs));
    const Predicate predicate = Predicate::allOf(predicates);

    QList<AData*> items;
    if (m_snapshot.recordGrouping == 0 || m_snapshot.recordGrouping == 1) {
        items.append(ObjectContextConvenience::typed<AData>(
            fetch(*context, Project::entityName(), predicate, std::nullopt, std::nullopt)));
    }
    items.append(ObjectContextConvenience::typed<AData>(
        fetch(*context, TimedTask::entityName(), predicate, std::nullopt, std::nullopt)));

    const DataFilter& all = DataFilter::unfiltered();
    items.removeIf([&all](AData* item) {
        if (item->plannedDuration() > 0)
            return false;
        double below = 0;
        if (auto* project = dynamic_cast<Project*>(item)) {
            for (ATask* task : project->sortedTasks(all))
                below = Project::addTaskPlannedDuration(below, task, all);
        } else if (auto* task = dynamic_cast<ATask*>(item)) {
            for (ATask* subtask : task->sortedSubtasks(all))
                below = ATask::addSubtaskPlannedDuration(below, subtask, all);
        } else {
            return true;
        }
        return !(below > 0);
    });
    std::stable_sort(items.begin(), items.end(),
                     [](AData* a, AData* b) { return a->globalSortIndex() < b->globalSortIndex(); });

    if (const std::optional<TeamMember> member = m_snapshot.resolvedMember()) {
        const QStringList assigned = member->assigned();
        items.removeIf([&assigned](AData* item) { return !assigned.contains(item->uniqueID()); });
    }
    return items;
}

double PlannedTimeRun::trackedTimeToday() {
    RecordsFilter today = m_filter;
    today.startDate = Date::startOfDay(Clock::now());
    today.endDate = Date::endOfDay(Clock::now());
    const std::optional<TeamMember> member = m_snapshot.resolvedMember();
    const std::optional<QString> userID =
        member ? std::optional(member->isMe() ? ATaskRecord::localUserID() : member->id()) : std::nullopt;
    const auto records =
        StatsPeriodData::readRecords(m_run.model, today, userID, false, false, m_run.cancelled);
    double seconds = 0;
    for (const StatsRecord& record : records.value_or(QList<StatsRecord>()))
        seconds += record.roundedDuration;
    return seconds;
}

double PlannedTimeRun::plannedTimePerWorkingDay(AData& item) {
    const QDateTime now = Clock::now();
    const QDateTime start = Date::startOfDay(date(item, "startDate").value_or(now));
    const QDateTime due = Date::endOfDay(date(item, "dueDate").value_or(now));
    const QDateTime from = std::max(start, today());
    double workingDays = 1e-16;
    Date::loopDays(from, due, [&](const QDateTime& noon) {
        if (available(noon) > 0)
            workingDays += 1;
    });
    double remaining = 0;
    if (auto* project = dynamic_cast<Project*>(&item))
        remaining = project->plannedDurationProgress(DataFilter::unfiltered());
    else if (auto* task = dynamic_cast<ATask*>(&item))
        remaining = task->plannedDurationProgress(DataFilter::unfiltered());
    return remaining / workingDays;
}

double PlannedTimeRun::recurringPlannedTimePerDay(AData& item, const RecurringPeriod& period,
                                                  const QDateTime& day) {
    const double planned = std::max(0.0, item.plannedDuration());
    const std::optional<DateRange> interval = recurrenceInterval(day, 0, period);
    if (!interval)
        return 0;
    DateRange window = *interval;
    const auto ownStart = date(item, "startDate");
    const auto ownDue = date(item, "dueDate");
    if (ownStart && ownDue) {
        window = {*ownStart, *ownDue};
    } else if (auto* task = dynamic_cast<ATask*>(&item)) {
        Project* project = task->project();
        const auto projectStart = project ? date(*project, "startDate") : std::nullopt;
        const auto projectDue = project ? date(*project, "dueDate") : std::nullopt;
        if (projectStart && projectDue)
            window = {*projectStart, *projectDue};
    }
    const QDateTime from = Date::startOfDay(std::max({today(), window.from, interval->from}));
    const QDateTime end = Date::endOfDay(std::min(interval->to, window.to));
    if (day > end || day < from)
        return 0;

    const QString key = (item.uniqueID().isEmpty() ? QStringLiteral("?") : item.uniqueID()) +
                        QLatin1Char('-') + m_snapshot.dayKey(interval->from) + QLatin1Char('-') +
                        m_snapshot.dayKey(interval->to);
    const auto cached = m_recurringPerDayCache.constFind(key);
    if (cached != m_recurringPerDayCache.constEnd())
        return *cached;

    int workingDays = 0;
    Date::loopDays(from, end, [&](const QDateTime& noon) {
        if (available(noon) > 0)
            ++workingDays;
    });
    DataFilter inInterval;
    inInterval.dateRange = *interval;
    double spent = 0;
    if (auto* project = dynamic_cast<Project*>(&item)) {
        for (ATask* task : project->sortedTasks(DataFilter::unfiltered()))
            spent += task->roundedTimeSpent(inInterval);
    } else if (auto* task = dynamic_cast<ATask*>(&item)) {
        spent = task->roundedTimeSpent(inInterval);
    }
    const double value = workingDays != 0 ? (planned - spent) / (workingDays + 1e-16) : 0;
    m_recurringPerDayCache.insert(key, value);
    return value;
}

GroupDescription PlannedTimeRun::groupDescription(AData& item) const {
    GroupDescription group;
    auto* project = dynamic_cast<Project*>(&item);
    auto* task = dynamic_cast<TimedTask*>(&item);
    if (task)
        project = task->project();
    ProjectCategory* category = project ? project->relatedCategory() : nullptr;
    const QString categoryName = category ? category->name() : QString();
    if (project || task)
        group.headline = localized(QStringLiteral("ChartPlanningPlannedTimeLabel"));
    if (!task && !project)
        return group;

    switch (m_snapshot.recordGrouping) {
    case 0:
        group.id = category ? category->uniqueID() : QString();
        group.color = category ? QColor(QRgb(quint32(category->intValue(QStringLiteral("color")))))
                               : QColor(QRgb(kPaletteColors[0]));
        group.label =
            category || !task ? categoryName : localized(QStringLiteral("StatisticsNoCategoryHint"));
        group.sortIndex = category ? category->globalSortIndex() : 0;
        break;
    case 1:
        group.id = project ? project->uniqueID() : QString();
        group.color =
            project ? QColor(QRgb(quint32(project->intValue(QStringLiteral("color"))))) : QColor(Qt::red);
        group.label = categoryName;
        group.sortIndex = project ? project->globalSortIndex() : 0;
        break;
    default: {
        if (!task)
            break;
        ATask* parent = m_snapshot.recordGrouping == 2 ? task->relatedTask() : nullptr;
        ATask& shown = parent ? *parent : *task;
        group.id = shown.uniqueID();
        group.color = colorOf(shown.displayColor());
        group.label = categoryName + QStringLiteral(": ") + shown.displayName();
        group.sortIndex = shown.globalSortIndex();
        break;
    }
    }
    group.color.setAlphaF(float(groupAlpha));
    return group;
}

void PlannedTimeRun::addPlannedTime(double share, double availableTime, AData& item, const QDateTime& day) {
    const GroupDescription group = groupDescription(item);
    const QString periodKey = m_snapshot.unitKey(day);
    const QString key = periodKey + group.id;
    auto found = m_elementForKey.constFind(key);
    if (found == m_elementForKey.constEnd()) {
        KeyedElement<ChartElement> keyed{{}, group.sortIndex};
        keyed.element.color = group.color;
        keyed.element.label = group.label;
        keyed.element.headline = group.headline;
        keyed.element.date = day;
        keyed.element.totalValue = availableTime;
        m_elements.append(keyed);
        found = m_elementForKey.insert(key, m_elements.size() - 1);
    }
    m_elements[*found].element.value += share;
    m_totalPlannedPerKey[periodKey] += share;
    m_totalPlanned += share;
}

PlannedTime::Result PlannedTimeRun::compute() {
    const QList<AData*> items = plannedItems();
    m_workingTimes.preloadNonWorkingTimes(std::max(m_filter.startDate, today()), m_filter.endDate);

    QHash<QString, double> availablePerKey;
    double availableTotal = 0;
    for (QDateTime day = Date::startOfDay(std::max(m_filter.startDate, today())); day < m_filter.endDate;
         day = nextDay(day)) {
        if (m_run.cancelled())
            return {};
        const double time = available(day);
        availablePerKey[m_snapshot.unitKey(day)] += time;
        availableTotal += time;
    }

    for (AData* item : items) {
        if (m_run.cancelled())
            return {};
        if (qint64(item->plannedDuration()) < 1)
            continue;
        const std::optional<RecurringPeriod> period = decodeRecurringPeriod(item->recurringPeriod());
        if (!period || period->kind == RecurringPeriod::Kind::none) {
            const double share = plannedTimePerWorkingDay(*item);
            const auto start = date(*item, "startDate");
            const auto due = date(*item, "dueDate");
            if (share <= 0 || !start || !due)
                continue;
            const QDateTime from = std::max({today(), Date::startOfDay(*start), m_filter.startDate});
            const QDateTime end = Date::endOfDay(std::min(m_filter.endDate, Date::endOfDay(*due)));
            for (QDateTime day = Date::midOfDay(from); day < end; day = nextDay(day)) {
                if (m_run.cancelled())
                    return {};
                const double time = available(day);
                if (time > 0)
                    addPlannedTime(share, time, *item, day);
            }
        } else {
            const auto start = date(*item, "startDate");
            const auto due = date(*item, "dueDate");
            const QDateTime periodStart = start ? Date::startOfDay(*start) : m_filter.startDate;
            const QDateTime periodDue = due ? Date::endOfDay(*due) : m_filter.endDate;
            const QDateTime from = std::max({today(), periodStart, m_filter.startDate});
            const QDateTime end = Date::endOfDay(std::min(m_filter.endDate, periodDue));
            for (QDateTime day = Date::midOfDay(from); day < end; day = nextDay(day)) {
                if (m_run.cancelled())
                    return {};
                const double share = recurringPlannedTimePerDay(*item, *period, day);
                const double time = available(day);
                if (time > 0 && share > 0)
                    addPlannedTime(share, time, *item, day);
            }
        }
    }

    QHash<QString, bool> hasAvailable;
    const QDateTime todayStart = today();
    for (QDateTime day = Date::startOfDay(std::max(m_filter.startDate, todayStart)); day < m_filter.endDate;
         day = nextDay(day)) {
        if (m_run.cancelled())
            return {};
        const QString key = m_snapshot.unitKey(day);
        double free = availablePerKey.value(key) - m_totalPlannedPerKey.value(key);
        if (Date::isSameDayDate(day, todayStart))
            free -= trackedTimeToday();
        if (free > 0 && !hasAvailable.contains(key)) {
            KeyedElement<ChartElement> keyed{{}, availableSortIndex};
            ChartElement& element = keyed.element;
            element.color = m_snapshot.neutralColor;
            element.color.setAlphaF(float(availableAlpha));
            element.label = localized(QStringLiteral("ChartPlanningAvailableTimeLabel"));
            element.date = day;
            element.value = free;
            element.totalValue = availablePerKey.value(key);
            m_elements.append(keyed);
            hasAvailable.insert(key, true);
        }
    }

    std::stable_sort(m_elements.begin(), m_elements.end(),
                     [](const KeyedElement<ChartElement>& a, const KeyedElement<ChartElement>& b) {
                         if (a.sortKey != b.sortKey)
                             return a.sortKey > b.sortKey;
                         return a.element.date < b.element.date;
                     });
    return {keyedElements(m_elements), m_totalPlanned, availableTotal - m_totalPlanned};
}

} // namespace

PlannedTime::Result PlannedTime::compute(const StatsRun& run) {
    return PlannedTimeRun(run).compute();
}

void PlannedTime::start(std::function<void(const Result& result, bool current)> completion) const {
    const QDateTime end = statsModel.recordsFilter().endDate();
    if (end < Clock::now() || statsModel.model().localPreferences().showRevenue()) {
        statsModel.answer(Result(), std::move(completion));
        return;
    }
    statsModel.start<Result>(&compute, std::move(completion));
}

} // namespace StatisticsGenerator

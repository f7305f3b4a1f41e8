#include "app/Classes/dashboards/DashboardComputation.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/RecordFigures.h"
#include "app/Classes/settings/DateFormatter.h"

#include "app/Classes/model/entities/SourceType.h"

#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

namespace {

// Up to 32 calendar days are shown by day, up to 94 by week, longer spans by month.
constexpr qint64 kLongestDailySpan = 31;
constexpr qint64 kLongestWeeklySpan = 93;

DateGroupingMode groupingFor(qint64 days) {
    if (days > kLongestWeeklySpan)
        return DateGroupingMode::month;
    if (days > kLongestDailySpan)
        return DateGroupingMode::week;
    return DateGroupingMode::day;
}

// The key of the group that holds the day; weeks by their week-based year, so that the days
// of one week around New Year share a key.
qint64 groupKey(const DateComponents& components, DateGroupingMode mode) {
    switch (mode) {
    case DateGroupingMode::day:
        return qint64(components.year) * 10000 + components.month * 100 + components.day;
    case DateGroupingMode::week:
        return qint64(components.yearForWeekOfYear) * 100 + components.weekOfYear;
    case DateGroupingMode::month:
        return qint64(components.year) * 100 + components.month;
    }
    return 0;
}

QDateTime distantFuture() {
    return QDateTime(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);
}
QDateTime distantPast() {
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

} // namespace

DashboardPalette DashboardPalette::current() {
    Theme::shared();
    return {NamedColors::named(QStringLiteral("titleColor")),
            QGuiApplication::palette().color(QPalette::WindowText),
            NamedColors::named(QStringLiteral("textStateNeutral")),
            NamedColors::named(QStringLiteral("textStateAllFine")),
            NamedColors::named(QStringLiteral("textStateWarning"))};
}

DashboardComputation::DashboardComputation(QString entityID, DashboardRequest request)
    : m_entityID(std::move(entityID)), m_request(std::move(request)) {}

DashboardComputation::~DashboardComputation() = default;

void DashboardComputation::titleReady() const {
    if (m_titleReady)
        m_titleReady(m_internalData);
}

QString DashboardComputation::formattedValue(double value) const {
    return m_request.formatter ? m_request.formatter->value(value, m_request.showRevenue) : QString();
}

double DashboardComputation::taskValue(ATask* task, const DataFilter& filter) const {
    return m_request.showRevenue ? task->revenue(filter) : task->roundedTimeSpent(filter);
}

double DashboardComputation::recordValue(const ATaskRecord* record) const {
    return m_request.showRevenue ? record->revenue() : record->roundedDuration();
}

DataFilter DashboardComputation::rangeFilter(DataFilter filter, const QDateTime& from, const QDateTime& to) {
    filter.dateRange = DateRange{from, to};
    return filter;
}

namespace {

// The keys the dashboards read of each record, in the order of `RecordKey`.
enum RecordKey { relatedTask, timeStart, timeEnd, traveledDistance, billingState };
const QStringList& recordKeys() {
    static const QStringList keys{QStringLiteral("relatedTask"), QStringLiteral("timeStart"),
                                  QStringLiteral("timeEnd"), QStringLiteral("traveledDistance"),
                                  QStringLiteral("billingState")};
    return keys;
}

// A team task may answer with the team server's figure, and a task without an identity of
// its own cannot be told apart among the rows: those answer for themselves.
bool answersForItself(const ATask* task) {
    return task->source() == qint64(SourceType::team) || task->uniqueID().isEmpty();
}

} // namespace

double DashboardComputation::rangeValue(const QList<ATask*>& tasks, const QDateTime& from,
                                        const QDateTime& to) const {
    const DataFilter range = rangeFilter(DataFilter::unfiltered(), from, to);
    double asked = 0;
    QStringList ids;
    QList<ATask*> listed;
    QSet<QString> seen;
    for (ATask* task : tasks) {
        const QString id = task->uniqueID();
        if (answersForItself(task) || seen.contains(id)) {
            asked += taskValue(task, range);
            continue;
        }
        seen.insert(id);
        ids.append(id);
        listed.append(task);
    }
    if (ids.isEmpty() || tasks.isEmpty() || !tasks.first()->context())
        return asked;
    using Op = Predicate::Operator;
    const Predicate predicate =
        Predicate::compare(QStringLiteral("timeStart"), Op::greaterOrEqual, from) &&
        Predicate::compare(QStringLiteral("timeStart"), Op::lessOrEqual, to) &&
        // A task's figures hold its sub-tasks' records.
        (Predicate::compare(QStringLiteral("relatedTask.uniqueID"), Op::in, ids) ||
         Predicate::compare(QStringLiteral("relatedTask.relatedTask.uniqueID"), Op::in, ids));
    // The records are read as values: a month of a large category is thousands of them.
    ObjectContext& context = *tasks.first()->context();
    const int taskTable = tasks.first()->objectID().table;
    FetchRequest request(ATaskRecord::entityName());
    request.predicate = predicate;
    const double now = double(Clock::now().toSecsSinceEpoch());
    // The rows' own tasks' rules, sub-tasks among them, by primary key.
    QHash<qint64, RecordRules> rulesByKey;
    double sum = 0;
    const bool read = context.readRows(request, recordKeys(), [&](const StoredRow& row) {
        if (!m_request.showRevenue && !row.has(timeEnd)) {
            if (row.has(timeStart))
                sum += now - double(row.integer(timeStart) / 1000);
            return;
        }
        const qint64 key = row.integer(relatedTask);
        auto rules = rulesByKey.constFind(key);
        if (rules == rulesByKey.constEnd()) {
            const auto* task = row.has(relatedTask)
                                   ? dynamic_cast<const ATask*>(context.existingObject({taskTable, key}))
                                   : nullptr;
            rules = rulesByKey.insert(key, RecordRules(task));
        }
        const RecordFigures figures =
            rules->figures(row.entityName(), row.optionalInteger(timeStart), row.optionalInteger(timeEnd),
                           row.real(traveledDistance));
        sum += m_request.showRevenue ? figures.revenue : figures.roundedDuration;
    });
    if (!read) {
        // What the store could not read, the tasks' own rules tell.
        sum = 0;
        for (ATask* task : std::as_const(listed))
            sum += taskValue(task, range);
    }
    return asked + sum;
}

double DashboardComputation::rangeValueOfPoints(const QList<ATask*>& tasks, const QList<bool>& counted,
                                                const QList<RecordPoint>& points,
                                                const QList<qsizetype>& groups, const QDateTime& from,
                                                const QDateTime& to) const {
    double sum = 0;
    QList<bool> fromPoints(tasks.size(), false);
    for (qsizetype group = 0; group < tasks.size(); ++group) {
        if (!counted[group])
            continue;
        if (answersForItself(tasks[group]))
            sum += taskValue(tasks[group], rangeFilter(DataFilter::unfiltered(), from, to));
        else
            fromPoints[group] = true;
    }
    const qint64 first = from.toMSecsSinceEpoch();
    const qint64 last = to.toMSecsSinceEpoch();
    const double now = double(Clock::now().toSecsSinceEpoch());
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (!fromPoints[groups[i]])
            continue;
        const RecordPoint& point = points[i];
        if (point.start < first || point.start > last)
            continue;
        sum += point.running && !showRevenue() ? now - double(point.start / 1000) : point.value;
    }
    return sum;
}

double DashboardComputation::wholeFigure(ATask* task, Figure figure, const TaskSums& sums) const {
    auto ownOf = [&sums](const ATask* of) -> const TaskSums::Own* {
        const auto found = sums.own.constFind(of);
        return found == sums.own.constEnd() || found->askTask ? nullptr : &*found;
    };
    auto pick = [figure](const TaskSums::Own& own) {
        switch (figure) {
        case Figure::value:
            return own.value;
        case Figure::unbilled:
            return own.unbilled;
        case Figure::billed:
            return own.billed;
        case Figure::paid:
            return own.paid;
        }
        return 0.0;
    };
    const auto subtasks = sums.subtasks.constFind(task);
    // A team task may answer with the team server's figure.
    bool fromSums =
        task->source() != qint64(SourceType::team) && subtasks != sums.subtasks.constEnd() && ownOf(task);
    if (fromSums) {
        for (const ATask* subtask : *subtasks)
            fromSums = fromSums && ownOf(subtask);
    }
    if (fromSums) {
        double sum = pick(*ownOf(task));
        for (const ATask* subtask : *subtasks)
            sum += pick(*ownOf(subtask));
        return sum;
    }
    const DataFilter& all = DataFilter::unfiltered();
    switch (figure) {
    case Figure::value:
        return taskValue(task, all);
    case Figure::unbilled:
        return showRevenue() ? task->unbilledRevenue(all) : task->unbilledTime(all);
    case Figure::billed:
        return showRevenue() ? task->billedRevenue(all) : task->billedTime(all);
    case Figure::paid:
        return showRevenue() ? task->paidRevenue(all) : task->paidTime(all);
    }
    return 0;
}

QList<DashboardComputation::RecordPoint>
DashboardComputation::recordPointsOf(const QList<ATask*>& tasks, TaskSums* sums,
                                     QList<qsizetype>* groups) const {
    QList<RecordPoint> points;
    // Tasks by primary key, so that each row finds its own task even when another task
    // shares its identifier; with its group, its records' rules and its sums.
    struct Known {
        const ATask* task = nullptr;
        qsizetype group = 0;
        RecordRules rules;
        TaskSums::Own* own = nullptr;
    };
    QHash<qint64, Known> byKey;
    QStringList ids;
    auto readAsObjects = [&](const ATask* task, qsizetype group) {
        for (const ATaskRecord* record : task->sortedRecords(true)) {
            if (const std::optional<QDateTime> start = record->timeStart()) {
                points.append({start->toMSecsSinceEpoch(), recordValue(record), !record->timeEnd()});
                if (groups)
                    groups->append(group);
            }
        }
    };
    auto add = [&](ATask* task, qsizetype group) {
        const QString id = task->uniqueID();
        if (!id.isEmpty() && !byKey.contains(task->objectID().pk)) {
            byKey.insert(task->objectID().pk, {task, group, RecordRules(task), nullptr});
            ids.append(id);
            if (sums)
                sums->own.insert(task, {});
            return;
        }
        // A task without an identity of its own, or met twice, has its records read as objects.
        if (sums)
            sums->own[task].askTask = true;
        readAsObjects(task, group);
    };
    // Every task's sub-tasks with one statement, not one each: a category has thousands.
    if (!tasks.isEmpty() && tasks.first()->context())
        tasks.first()->context()->prefetchToMany(QList<ManagedObject*>(tasks.cbegin(), tasks.cend()),
                                                 QStringLiteral("subtasks"));
    for (qsizetype group = 0; group < tasks.size(); ++group) {
        ATask* task = tasks[group];
        add(task, group);
        const QList<ATask*> subtasks = task->sortedSubtasks(DataFilter::unfiltered());
        for (ATask* subtask : subtasks)
            add(subtask, group);
        if (sums)
            sums->subtasks.insert(task, subtasks);
    }
    if (ids.isEmpty() || !tasks.first()->context())
        return points;
    if (sums) {
        // No task is added to the sums from here on, so that these stay in place.
        for (Known& known : byKey)
            known.own = &sums->own[known.task];
    }
    FetchRequest request(ATaskRecord::entityName());
    request.predicate =
        Predicate::compare(QStringLiteral("relatedTask.uniqueID"), Predicate::Operator::in, ids);
    const qsizetype known = points.size();
    const bool read = tasks.first()->context()->readRows(request, recordKeys(), [&](const StoredRow& row) {
        const auto found = byKey.constFind(row.integer(relatedTask));
        if (found == byKey.constEnd())
            return;
        const std::optional<qint64> start = row.optionalInteger(timeStart);
        const std::optional<qint64> end = row.optionalInteger(timeEnd);
        // The tasks' sums leave out running records and records without a start: those
        // tasks answer for themselves.
        if (sums && (!start || !end))
            found->own->askTask = true;
        if (!start)
            return;
        const RecordFigures figures =
            found->rules.figures(row.entityName(), start, end, row.real(traveledDistance));
        const double value = showRevenue() ? figures.revenue : figures.roundedDuration;
        points.append({*start, value, !end});
        if (groups)
            groups->append(found->group);
        if (!sums || !end)
            return;
        TaskSums::Own& own = *found->own;
        own.value += value;
        switch (
            billingStateFromRawValue(row.integer(billingState)).value_or(TaskRecordBillingState::unbilled)) {
        case TaskRecordBillingState::unbilled:
            own.unbilled += value;
            break;
        case TaskRecordBillingState::billed:
            own.billed += value;
            break;
        case TaskRecordBillingState::paid:
            own.paid += value;
            break;
        }
    });
    if (!read) {
        // What the store could not read, the tasks' records as objects tell.
        points.resize(known);
        if (groups)
            groups->resize(known);
        for (const Known& task : std::as_const(byKey)) {
            if (task.own)
                *task.own = {0, 0, 0, 0, true};
            readAsObjects(task.task, task.group);
        }
    }
    return points;
}

void DashboardComputation::fillTotalChart(const QList<RecordPoint>& records,
                                          const std::optional<QDateTime>& startCandidate,
                                          const std::optional<QDateTime>& endCandidate, bool completed,
                                          qint64 sortIndex) {
    const QDateTime now = m_request.now;
    QDateTime recordsStart = distantFuture();
    QDateTime recordsEnd = distantPast();
    if (!records.isEmpty()) {
        auto [first, last] =
            std::minmax_element(records.cbegin(), records.cend(),
                                [](const RecordPoint& a, const RecordPoint& b) { return a.start < b.start; });
        recordsStart = Date::startOfDay(QDateTime::fromMSecsSinceEpoch(first->start, Qt::UTC));
        recordsEnd = Date::endOfDay(QDateTime::fromMSecsSinceEpoch(last->start, Qt::UTC));
    }
    const QDateTime from = startCandidate.value_or(recordsStart);
    const QDateTime to = endCandidate ? *endCandidate : (completed ? recordsEnd : now);
    const QDateTime chartStart = Date::startOfDay(std::min(recordsStart, from));
    const QDateTime chartEnd = Date::endOfDay(std::max(recordsEnd, to));
    const DateGroupingMode mode =
        groupingFor(Date::numberOfDaysBetweenNotIncludingTime(chartStart, chartEnd));

    // The calendar is asked once a day: the records are walked by time to find each one's
    // midday and group, then summed in task order, which dates each point by its first record.
    const DateCalendar calendar = Date::calendar();
    std::vector<qsizetype> byTime(size_t(records.size()));
    std::iota(byTime.begin(), byTime.end(), 0);
    std::stable_sort(byTime.begin(), byTime.end(),
                     [&](qsizetype a, qsizetype b) { return records[a].start < records[b].start; });
    struct Day {
        QDateTime midday;
        qint64 key = 0;
    };
    std::vector<Day> dayOf(byTime.size());
    qint64 dayEnd = std::numeric_limits<qint64>::min();
    Day day;
    for (const qsizetype index : byTime) {
        if (records[index].start > dayEnd) {
            const QDateTime start = QDateTime::fromMSecsSinceEpoch(records[index].start, Qt::UTC);
            day.midday = Date::midOfDay(start);
            day.key = day.midday.isValid() ? groupKey(calendar.components(day.midday), mode) : 0;
            dayEnd = Date::endOfDay(start).toMSecsSinceEpoch() + 999;
        }
        dayOf[size_t(index)] = day;
    }
    std::map<qint64, ChartElement> groups;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Day& recordDay = dayOf[size_t(i)];
        if (!recordDay.midday.isValid())
            continue;
        auto [group, inserted] = groups.try_emplace(recordDay.key);
        if (inserted) {
            group->second.color = data().color;
            group->second.date = recordDay.midday;
            group->second.sortIndex = int(sortIndex);
        }
        group->second.value += records[i].value;
    }
    QList<ChartElement> elements;
    elements.reserve(qsizetype(groups.size()));
    for (auto& [key, element] : groups)
        elements.append(std::move(element));
    std::stable_sort(elements.begin(), elements.end(),
                     [](const ChartElement& a, const ChartElement& b) { return a.date < b.date; });
    double runningTotal = 0;
    for (ChartElement& element : elements) {
        runningTotal += element.value;
        element.value = runningTotal;
    }
    DashboardData::ChartModel& chart = data().totalChart;
    if (elements.isEmpty())
        chart = {{}, Date::startOfWeek(now), Date::endOfWeek(now), DateGroupingMode::day};
    else
        chart = {std::move(elements), chartStart, chartEnd, mode};

    if (Date::isSameYearDate(chart.start, now))
        return;
    DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate(chart.groupingMode == DateGroupingMode::month
                                                     ? QStringLiteral("yyyyMMM")
                                                     : QStringLiteral("yyyyMMMdd"));
    data().totalChartSubheadline =
        formatter.string(chart.start) + QStringLiteral(" - ") + formatter.string(chart.end);
}

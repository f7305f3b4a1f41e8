#include "app/Classes/sync/SharedDataCoordinatorApp.h"

#include "app/Classes/sync/SyncLogText.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/team/TeamMember.h"
#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Logger.h"

#include <algorithm>

namespace {

quint32 storedColor(const AData* object) {
    return quint32(object->value(QStringLiteral("color")).toLongLong()) & 0xFFFFFF;
}

// The colour of the task's project: its parent's project for a sub-task that has one.
quint32 taskColor(const ATask* task) {
    const Project* project = nullptr;
    if (const ATask* parent = task->relatedTask())
        project = parent->relatedProject();
    if (!project)
        project = task->relatedProject();
    return project ? storedColor(project) : 0xFFFFFF;
}

constexpr int kRecentTasks = 20;
constexpr int kRecentDays = 30;

// The latest record (by start) of each of `tasks`. A recent task's latest record has mostly
// started since `since`: those records are read for all the tasks at once, and only a task
// without one there is asked for its own latest. Walking each task's whole record set
// instead loads every record of the busiest tasks, after every start, stop and save.
QHash<const ATask*, const ATaskRecord*> latestRecords(ObjectContext& context, const QList<ATask*>& tasks,
                                                      const QDateTime& since) {
    QHash<const ATask*, const ATaskRecord*> latest;
    auto offer = [&latest](const ManagedObject* object) {
        const auto* candidate = static_cast<const ATaskRecord*>(object);
        const ATaskRecord*& held = latest[candidate->relatedTask()];
        if (!held || candidate->timeStart().value_or(QDateTime()) > held->timeStart().value_or(QDateTime()))
            held = candidate;
    };
    QVariantList owners;
    for (ATask* task : tasks)
        owners.append(QVariant::fromValue<ManagedObject*>(task));
    FetchRequest recent(ATaskRecord::entityName());
    recent.predicate =
        Predicate::compare(QStringLiteral("relatedTask"), Predicate::Operator::in, owners) &&
        Predicate::compare(QStringLiteral("timeStart"), Predicate::Operator::greaterOrEqual, since);
    for (const ManagedObject* object : context.fetch(recent))
        offer(object);
    for (ATask* task : tasks) {
        if (latest.contains(task))
            continue;
        for (const ATaskRecord* record : task->sortedRecords(false, std::nullopt, 1))
            offer(record);
    }
    return latest;
}

bool isTimed(const ManagedObject* object, const char* kind) {
    return object->entity().kindNames().contains(QLatin1String(kind));
}

double finishedSum(const QList<ATaskRecord*>& records) {
    double sum = 0;
    for (const ATaskRecord* record : records) {
        if (record->timeEnd())
            sum += record->roundedDuration();
    }
    return sum;
}

} // namespace

SharedDataCoordinatorApp::SharedDataCoordinatorApp(CloudKitCoordinator& cloudKitCoordinator, DataModel& model,
                                                   TimeTracker* timeTracker, UserDefaults defaults)
    : SharedDataCoordinator(cloudKitCoordinator, std::move(defaults)), m_model(model), m_workingTimes(model),
      m_timerTracker(timeTracker) {}

bool SharedDataCoordinatorApp::storeLoaded() const {
    return m_model.coreDataCoordinator().viewContext() != nullptr;
}

void SharedDataCoordinatorApp::pullDataFromExtensions(std::function<void()> completion) {
    if (!storeLoaded()) {
        if (completion)
            completion();
        return;
    }
    LOG_TO_FILE(QStringLiteral("pull"));
    fetchRecord([completion](bool) {
        if (completion)
            completion();
    });
}

void SharedDataCoordinatorApp::pushDataToExtensions(std::function<void()> completion) {
    if (!storeLoaded()) {
        if (completion)
            completion();
        return;
    }
    LOG_TO_FILE(QStringLiteral("generating new data"));
    generateData();
    m_hasOutgoingChanges = !m_oldData || !(*m_oldData == data());
    LOG_TO_FILE(QStringLiteral("hasOutgoingChanges: ") + boolText(m_hasOutgoingChanges));
    m_oldData = data();
    if (!m_hasOutgoingChanges) {
        if (completion)
            completion();
        return;
    }
    saveRecord([completion](bool saved) {
        LOG_TO_FILE(QStringLiteral("updated data saved: ") + boolText(saved));
        if (completion)
            completion();
    });
}

void SharedDataCoordinatorApp::reloadExtensions() {
    Logger::log(QStringLiteral("reload"), __FILE__, __func__, __LINE__, false);
    m_hasOutgoingChanges = false;
    if (m_widgetReloader)
        m_widgetReloader();
}

void SharedDataCoordinatorApp::generateData() {
    setData(makeData());
}

void SharedDataCoordinatorApp::publishLocally() {
    if (!storeLoaded())
        return;
    if (!storeLocally(makeData()))
        return;
    LOG_TO_FILE(QStringLiteral("local copy updated"));
    if (m_widgetReloader)
        m_widgetReloader();
}

SharedDataRecord SharedDataCoordinatorApp::makeData() {
    const QDateTime now = Clock::now();
    const QDateTime mid = Date::midOfDay(now);
    auto query = [this](const QDateTime& from, const QDateTime& to) {
        DataModel::RecordQuery recordQuery;
        recordQuery.from = from;
        recordQuery.to = to;
        recordQuery.userID = ATaskRecord::localUserID();
        return m_model.records(recordQuery);
    };
    const QDateTime weekStart = Date::startOfWeek(mid);
    const QDateTime weekEnd = Date::endOfWeek(mid);
    const QDateTime monthStart = Date::startOfMonth(mid);
    const QDateTime monthEnd = Date::endOfMonth(mid);
    const QList<ATaskRecord*> today = query(Date::startOfDay(mid), Date::endOfDay(mid));
    const QList<ATaskRecord*> week = query(weekStart, weekEnd);
    const QList<ATaskRecord*> month = query(monthStart, monthEnd);

    SharedDataRecord record;

    CloudKitSharedTimers active;
    for (ATaskRecord* running : m_model.runningRecords(TaskType::all)) {
        const ATask* task = running->relatedTask();
        active.timers.append({running->uniqueID(), task ? task->uniqueID() : QString(),
                              running->timeStart().value_or(now), running->timeEnd(), QString(),
                              task ? taskColor(task) : 0, isTimed(running, "TimedTaskRecord")});
    }
    record.activeTimers = active;

    // Newest activity first: the end (or now, while running) of each task's latest record.
    QList<std::pair<QDateTime, QString>> recent;
    const QList<ATask*> recentTasks = m_model.recentTasks(TaskType::all, kRecentTasks, kRecentDays);
    const QHash<const ATask*, const ATaskRecord*> latest = latestRecords(
        *m_model.coreDataCoordinator().viewContext(), recentTasks, now.addSecs(-qint64(kRecentDays) * 86400));
    for (ATask* task : recentTasks) {
        const ATaskRecord* record = latest.value(task);
        recent.append({record ? record->timeEnd().value_or(now) : now, task->uniqueID()});
    }
    std::stable_sort(recent.begin(), recent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [activity, identifier] : recent)
        record.lastTrackedTasks.append(identifier);

    Preferences* preferences = Preferences::fetch(*m_model.coreDataCoordinator().viewContext());
    const double todaySum = finishedSum(today);
    record.workingTimes =
        CloudKitSharedWorkingTimes{mid, todaySum, finishedSum(week), finishedSum(month),
                                   preferences ? preferences->workingTimes(now).stringValue() : QString()};

    DataFilter filter;
    filter.projectState = ProjectState::active;
    filter.taskType = TaskType::all;
    filter.hideCompletedTasks = true;
    CloudKitSharedProjects projects;
    const QList<Project*> openProjects = m_model.projects(filter, false);
    // One statement for the sub-tasks of all the tasks below, not one per task.
    QList<ManagedObject*> tasks;
    for (Project* project : openProjects)
        tasks += project->toMany(QStringLiteral("tasks"));
    m_model.coreDataCoordinator().viewContext()->prefetchToMany(tasks, QStringLiteral("subtasks"));
    for (Project* project : openProjects) {
        CloudKitSharedProjects::Project shared{
            project->uniqueID(), project->name(), {}, storedColor(project), {}};
        if (const ProjectCategory* category = project->relatedCategory();
            category && !category->name().isEmpty())
            shared.categoryName = category->name();
        auto offer = [&](const ATask* task) {
            const ATask* parent = task->relatedTask();
            QString name = task->name();
            if (!name.isEmpty() && parent && !parent->name().isEmpty())
                name = parent->name() + QStringLiteral(": ") + name;
            shared.tasks.append({task->uniqueID(), name, taskColor(task), isTimed(task, "TimedTask"),
                                 recentTasks.contains(const_cast<ATask*>(task))});
        };
        for (ATask* task : project->sortedTasks(filter)) {
            if (isTimed(task, "FixedRateTask"))
                continue;
            if (task->toMany(QStringLiteral("subtasks")).isEmpty()) {
                offer(task);
                continue;
            }
            for (ATask* subtask : task->sortedSubtasks(filter))
                offer(subtask);
        }
        projects.projects.append(shared);
    }
    record.projects = projects;

    CloudKitSharedWidgetData widget;
    widget.dayStartDate = Date::endOfDay(mid);
    QDateTime dayEnd = Date::startOfDay(mid);
    if (today.isEmpty()) {
        widget.dayStartDate = Date::startOfStandardWorkingDay(mid);
        dayEnd = Date::endOfStandardWorkingDay(mid);
    }
    for (const ATaskRecord* entry : today) {
        if (entry->timeStart() && *entry->timeStart() < widget.dayStartDate)
            widget.dayStartDate = *entry->timeStart();
        if (entry->timeEnd() && *entry->timeEnd() >= dayEnd)
            dayEnd = *entry->timeEnd();
    }
    widget.dayEndDate = dayEnd;
    auto dayMap = [&](const QList<ATaskRecord*>& records, const QDateTime& from, const QDateTime& to) {
        CloudKitSharedWidgetData::DayMap map;
        for (const ATaskRecord* entry : records) {
            if (entry->timeEnd() && entry->timeStart())
                map[Date::midOfDay(*entry->timeStart())].worked += entry->roundedDuration();
        }
        for (QDateTime day = Date::midOfDay(from); day < to;
             day = Date::dateByAddingInterval(day, Date::DurationInterval::day, 1)) {
            // May be negative: absences beyond the day's working time.
            const double expected =
                m_workingTimes.expectedWorkingTime(day, {}) - m_workingTimes.nonWorkingTime(day, day, {});
            map[Date::midOfDay(day)] = {map.value(Date::midOfDay(day)).worked, expected};
        }
        return map;
    };
    widget.thisWeekWorkingTimes = dayMap(week, weekStart, weekEnd);
    widget.thisMonthWorkingTimes = dayMap(month, monthStart, monthEnd);
    record.widgetData = widget;
    return record;
}

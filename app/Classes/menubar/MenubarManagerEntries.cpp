// The figures and the menu that the manager writes for the helper.

#include "app/Classes/menubar/MenubarManager.h"

#include "app/Classes/menubar/MenubarManagerPrivate.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/model/WorkingTimesModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"

#include <algorithm>

namespace {

using Row = MenuEntry::Entry;
using RowAction = MenuEntry::Entry::Action;

const QString kSeparator = QStringLiteral(": ");
constexpr int kRecentTaskLimit = 20;
constexpr int kRecentTaskDays = 30;

double secondsSince1970(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

bool isRunning(ATask* task) {
    return task->hasActiveRecord();
}

std::optional<QString> optionalName(const ManagedObject* object) {
    const QVariant name = object->value(QStringLiteral("name"));
    return name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt;
}

// "Category: Project", or the project's name alone when it has no named category.
QString groupTitle(Project* project) {
    const ProjectCategory* category = project->relatedCategory();
    const std::optional<QString> categoryName = category ? optionalName(category) : std::nullopt;
    const QString name = project->name();
    return categoryName ? *categoryName + kSeparator + name : name;
}

// A sub-task's row carries its parent's name first.
QString rowLabel(ATask* task) {
    const std::optional<QString> name = optionalName(task);
    const ATask* parent = task->relatedTask();
    const std::optional<QString> parentName = parent ? optionalName(parent) : std::nullopt;
    if (name && parentName)
        return *parentName + kSeparator + *name;
    return name.value_or(QString());
}

Row titleRow(const QString& label, std::optional<quint64> color) {
    return {label, {}, std::nullopt, color, true, {RowAction::Kind::none, {}}};
}

// The open tasks that match the search text: a task's matching sub-tasks stand in for it.
QList<ATask*> searchedTasks(DataModel& model, const QString& searchTerm) {
    DataFilter filter;
    filter.searchTerm = searchTerm;
    filter.adminViewMode = AdminViewMode::all;
    filter.projectState = ProjectState::active;
    filter.taskType = TaskType::all;
    filter.hideCompletedTasks = true;
    QList<ATask*> tasks;
    for (Project* project : model.projects(filter, false)) {
        for (ATask* task : project->sortedTasks(filter)) {
            if (task->hasSubtasks())
                tasks.append(task->sortedSubtasks(filter));
            else
                tasks.append(task);
        }
    }
    return tasks;
}

} // namespace

MenubarStatusItemData MenubarManager::makeStatusItemData() {
    WorkingTimesModel workingTimes(d->model);
    const QDateTime now = Clock::now();
    MenubarStatusItemData data;
    data.expectedWorkingTime = workingTimes.expectedWorkingTime(now, {});
    data.nonWorkingTime = workingTimes.nonWorkingTime(now, now, {});
    for (ATaskRecord* record : d->timeTracker.todaysRecords()) {
        if (record->timeEnd())
            data.inactiveTotalTimeToday += record->roundedDuration();
    }

    const QList<ATaskRecord*> running = d->model.runningRecords(TaskType::all);
    data.trackerActive = !running.isEmpty();
    if (ATask* task = running.isEmpty() ? nullptr : running.first()->relatedTask()) {
        if (task->project())
            data.activeColor = task->color().hexColor();
        data.taskName = task->displayName();
    }
    for (ATaskRecord* record : running) {
        if (const std::optional<QDateTime> start = record->timeStart())
            data.activeStartTimes.append(secondsSince1970(*start));
    }

    const LocalPreferences& preferences = d->model.localPreferences();
    data.menuBarShowActiveTask = preferences.menuBarShowActiveTask();
    data.menuBarShowDayProgress = preferences.menuBarShowDayProgress();
    data.menuBarShowRunningTimer = preferences.menuBarShowRunningTimer();
    data.menuBarShowDailyTotal = preferences.menuBarShowDailyTotal();
    return data;
}

QList<MenuEntry> MenubarManager::buildMenuEntries(const QString& searchTerm) {
    QList<MenuEntry> entries{
        MenuEntry::entry({localized(QStringLiteral("MenubarShowVelt")),
                          QStringLiteral("\u2318 T"),
                          std::nullopt,
                          std::nullopt,
                          false,
                          {RowAction::Kind::show, {}}}),
        MenuEntry::separator(),
        MenuEntry::search(),
    };

    const bool searching = !searchTerm.isEmpty();
    const QString emptyText =
        localized(searching ? QStringLiteral("MenubarNoTasksFound") : QStringLiteral("MenubarNoRecentTasks"));
    QList<ATask*> tasks = searching ? searchedTasks(d->model, searchTerm)
                                    : d->model.recentTasks(TaskType::all, kRecentTaskLimit, kRecentTaskDays);
    std::stable_partition(tasks.begin(), tasks.end(), isRunning);

    const Project* lastProject = nullptr;
    for (ATask* task : std::as_const(tasks)) {
        Project* project = task->project();
        if (!project)
            continue;
        const bool running = isRunning(task);
        if (dynamic_cast<FixedRateTask*>(task) || (dynamic_cast<MileageTask*>(task) && !running))
            continue;
        const quint64 color =
            RGBColor::fromHex(quint32(project->intValue(QStringLiteral("color")))).hexColor();
        if (project != lastProject)
            entries.append(MenuEntry::entry(titleRow(groupTitle(project), color)));
        lastProject = project;

        const QString uniqueID = task->uniqueID();
        RowAction action{RowAction::Kind::none, {}};
        if (!uniqueID.isEmpty())
            action = {running ? RowAction::Kind::stop : RowAction::Kind::start, uniqueID};
        entries.append(MenuEntry::entry({rowLabel(task), {}, menuIconName(task), color, false, action}));

        const ATaskRecord* record = running ? task->cache().activeRecord : nullptr;
        const std::optional<QDateTime> start = record ? record->timeStart() : std::nullopt;
        if (!uniqueID.isEmpty() && start) {
            entries.append(MenuEntry::adjustStart(uniqueID, secondsSince1970(*start)));
            entries.append(MenuEntry::stopPast(uniqueID));
            entries.append(MenuEntry::separator());
        }
    }
    if (tasks.isEmpty())
        entries.append(MenuEntry::entry(titleRow(emptyText, std::nullopt)));
    if (entries.last().kind != MenuEntry::Kind::separator)
        entries.append(MenuEntry::separator());
    entries.append(MenuEntry::entry({localized(QStringLiteral("WidgetAddWidget")),
                                     {},
                                     std::nullopt,
                                     std::nullopt,
                                     false,
                                     {RowAction::Kind::addWidget, {}}}));
    entries.append(MenuEntry::entry({localized(QStringLiteral("MenubarQuitVelt")),
                                     QStringLiteral("\u2318 Q"),
                                     std::nullopt,
                                     std::nullopt,
                                     false,
                                     {RowAction::Kind::quit, {}}}));
    return entries;
}

QString MenubarManager::menuIconName(ATask* task) {
    const bool mileage = dynamic_cast<MileageTask*>(task) != nullptr;
    if (!isRunning(task))
        return mileage ? QStringLiteral("CellMileageTaskIconTemplate")
                       : QStringLiteral("CellPlayIconTemplate");
    if (mileage)
        return QStringLiteral("CellMileageStopTaskIconTemplate");
    // The task's own project only: a sub-task has none of its own.
    const Project* own = task->relatedProject();
    if (own && own->isCluster())
        return QStringLiteral("CellPauseIconTemplate");
    return QStringLiteral("CellStopIconTemplate");
}

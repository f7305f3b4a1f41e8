// Due dates of projects, tasks and sub-tasks, and planned time or budget running out while
// a timer runs.

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/reminders/ReminderControllerPrivate.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

namespace {

// Noon of so many days before the due day.
constexpr int kDaysBeforeDue[] = {10, 5, 3, 1};
// A warning shows a moment after the rebuild that found it.
constexpr qint64 kWarningDelay = 5;

DataFilter deadlineFilter() {
    DataFilter filter;
    filter.projectState = ProjectState::active;
    filter.taskType = TaskType::timed;
    filter.hideCompletedTasks = true;
    return filter;
}

DataFilter planFilter() {
    DataFilter filter;
    filter.projectState = ProjectState::active;
    filter.hideCompletedTasks = true;
    return filter;
}

QString displayName(AData* item) {
    if (auto* project = dynamic_cast<Project*>(item))
        return project->categoryAndProjectName();
    if (auto* task = dynamic_cast<ATask*>(item))
        return task->displayName();
    return QString();
}

// An item without an identifier is known by its place in the store, so that two of them
// are never taken for one.
QString firedKey(AData* item) {
    const QString uniqueID = item->uniqueID();
    return uniqueID.isEmpty() ? item->uriRepresentation() : uniqueID;
}

double plannedValueRemaining(AData* item, bool duration, const DataFilter& filter) {
    if (auto* project = dynamic_cast<Project*>(item))
        return duration ? project->plannedDurationProgress(filter) : project->plannedBudgetProgress(filter);
    auto* task = static_cast<ATask*>(item);
    return duration ? task->plannedDurationProgress(filter) : task->plannedBudgetProgress(filter);
}

// The item's plan: its own, else the sum over its tasks or sub-tasks (each its own, else
// its sub-tasks'), listed with the filter narrowed to the item's current recurrence period.
double plannedValue(AData* item, bool duration) {
    const double own = duration ? item->plannedDuration() : item->plannedBudget();
    if (own > 0)
        return own;
    const DataFilter filter = item->recurrenceFilter(planFilter());
    const auto add = duration ? &ATask::addSubtaskPlannedDuration : &ATask::addSubtaskPlannedBudget;
    double sum = 0;
    if (auto* project = dynamic_cast<Project*>(item)) {
        for (ATask* task : project->sortedTasks(filter))
            sum = add(sum, task, filter);
    } else if (auto* task = dynamic_cast<ATask*>(item)) {
        for (ATask* subtask : task->sortedSubtasks(filter))
            sum = add(sum, subtask, filter);
    }
    return sum;
}

// The message key for the share of the item's plan that is left, with the filter narrowed
// to the item's current recurrence period: below half, below a quarter, used up. None when
// half or more is left, and none without a plan.
std::optional<QString> warningKey(AData* item, bool duration) {
    const double planned = plannedValue(item, duration);
    if (!(planned > 0))
        return std::nullopt;
    const double share =
        plannedValueRemaining(item, duration, item->recurrenceFilter(planFilter())) / planned;
    const char* left = nullptr;
    if (share < 0)
        left = "0";
    else if (share < 0.25)
        left = "25";
    else if (share < 0.5)
        left = "50";
    else
        return std::nullopt;
    return QStringLiteral("Reminder%1%2LeftWarning")
        .arg(duration ? QStringLiteral("Time") : QStringLiteral("Budget"), QLatin1String(left));
}

void appendOnce(QList<AData*>& items, AData* item) {
    if (!items.contains(item))
        items.append(item);
}

} // namespace

void ReminderController::updateDeadlineReminders() {
    if (!d->model.localPreferences().reminderDeadlines())
        return;
    const DataFilter filter = deadlineFilter();
    for (Project* project : d->model.projects(filter, false)) {
        scheduleDeadlineReminders(project);
        for (ATask* task : project->sortedTasks(filter)) {
            scheduleDeadlineReminders(task);
            for (ATask* subtask : task->sortedSubtasks(filter))
                scheduleDeadlineReminders(subtask);
        }
    }
}

void ReminderController::scheduleDeadlineReminders(AData* item) {
    const std::optional<QDateTime> due = item->dateValue(QStringLiteral("dueDate"));
    if (!due || *due <= Clock::now() || item->completedDate())
        return;
    const QString title = displayName(item);
    // Noon of whole calendar days before the due day, whatever the clocks do in between.
    const DateComponents dueDay = Date::dateComponentsFromDate(*due);
    const QDate dueDate(dueDay.year, dueDay.month, dueDay.day);
    const DateCalendar calendar = Date::calendar();
    for (int days : kDaysBeforeDue) {
        const QDate day = dueDate.addDays(-days);
        const QDateTime date = calendar.date({day.year(), day.month(), day.day(), 12});
        const QString message =
            days == 1 ? localized(QStringLiteral("ReminderDeadlineIsDueTomorrow"))
                      : localized(QStringLiteral("ReminderDeadlineIsDueIn")).arg(QString::number(days));
        d->schedule(date, title, message);
    }
}

void ReminderController::updateTimeAndBudgetWarnings() {
    // One setting switches both warnings.
    if (!d->model.localPreferences().reminderBudgets())
        return;
    QList<AData*> timeItems;
    QList<AData*> budgetItems;
    for (ATaskRecord* record : std::as_const(d->runningRecords)) {
        ATask* task = record->relatedTask();
        if (!task)
            continue;
        ATask* parent = task->relatedTask();
        // What the time counts against: the task's own plan, else its parent task's, else
        // its project's.
        if (plannedValue(task, true) > 0) {
            appendOnce(timeItems, task);
        } else if (plannedValue(task, false) > 0) {
            appendOnce(budgetItems, task);
        } else if (parent && plannedValue(parent, true) > 0) {
            appendOnce(timeItems, parent);
        } else if (parent && plannedValue(parent, false) > 0) {
            appendOnce(budgetItems, parent);
        } else {
            Project* project =
                parent && parent->relatedProject() ? parent->relatedProject() : task->relatedProject();
            if (!project)
                continue;
            if (plannedValue(project, true) > 0)
                appendOnce(timeItems, project);
            if (plannedValue(project, false) > 0)
                appendOnce(budgetItems, project);
        }
    }
    // An item is judged once until a timer stops, whether a warning results or not.
    auto judgeOnce = [this](const QList<AData*>& items, QSet<QString>& fired,
                            void (ReminderController::*schedule)(AData*)) {
        for (AData* item : items) {
            const QString key = firedKey(item);
            if (fired.contains(key))
                continue;
            fired.insert(key);
            (this->*schedule)(item);
        }
    };
    judgeOnce(timeItems, d->firedTimeWarnings, &ReminderController::scheduleTimeWarning);
    judgeOnce(budgetItems, d->firedBudgetWarnings, &ReminderController::scheduleBudgetWarning);
}

void ReminderController::scheduleTimeWarning(AData* item) {
    if (const std::optional<QString> key = warningKey(item, true))
        d->schedule(Clock::now().addSecs(kWarningDelay), displayName(item), localized(*key));
}

void ReminderController::scheduleBudgetWarning(AData* item) {
    if (const std::optional<QString> key = warningKey(item, false))
        d->schedule(Clock::now().addSecs(kWarningDelay), displayName(item), localized(*key));
}

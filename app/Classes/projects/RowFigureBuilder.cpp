#include "app/Classes/projects/RowFigureBuilder.h"

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/projects/FigureRules.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/DistanceFormatter.h"
#include "Plinth/Localization.h"
#include "Plinth/RelativeTime.h"
#include "PlinthWidgets/Color.h"

#include <cmath>
#include <functional>

using namespace FigureRules;

namespace {

// Added to every denominator that can be 0.
constexpr double kEpsilon = 1e-16;
// A task's plan overrun of up to a minute is rounding, not a warning.
constexpr double kTimeWarningSeconds = -60;

// A task figure summed over a list of tasks, each under the same filter.
using TaskFigure = std::function<double(ATask*)>;

double sum(const QList<ATask*>& tasks, const TaskFigure& figure) {
    double total = 0;
    for (ATask* task : tasks)
        total += figure(task);
    return total;
}

TaskFigure spentFigure(const DataFilter& filter, bool revenue, bool mine) {
    if (revenue)
        return mine ? TaskFigure([filter](ATask* task) { return task->myRevenue(filter); })
                    : TaskFigure([filter](ATask* task) { return task->revenue(filter); });
    return mine ? TaskFigure([filter](ATask* task) { return task->myRoundedTimeSpent(filter); })
                : TaskFigure([filter](ATask* task) { return task->roundedTimeSpent(filter); });
}

double plannedAmount(ATask* task, const DataFilter& filter, bool revenue) {
    return revenue ? ATask::addSubtaskPlannedBudget(0, task, filter)
                   : ATask::addSubtaskPlannedDuration(0, task, filter);
}

double plannedAmount(Project* project, const QList<ATask*>& listed, const DataFilter& filter, bool revenue) {
    const double own = revenue ? project->plannedBudget() : project->plannedDuration();
    if (own > 0)
        return own;
    double total = 0;
    for (ATask* task : listed)
        total = revenue ? Project::addTaskPlannedBudget(total, task, filter)
                        : Project::addTaskPlannedDuration(total, task, filter);
    return total;
}

QList<ATask*> withoutCompleted(const QList<ATask*>& tasks) {
    QList<ATask*> open;
    for (ATask* task : tasks) {
        if (!task->completedDate())
            open.append(task);
    }
    return open;
}

bool isTaskOverPlan(double remaining, bool revenue) {
    return remaining < (revenue ? 0 : kTimeWarningSeconds);
}

QString revenueBreakdown(const QList<ATask*>& tasks, const DataFilter& filter) {
    return localized(QStringLiteral("ProjectSelectedRevenue"))
        .arg(moneyText(sum(tasks, [&](ATask* task) { return task->billedRevenue(filter); })),
             moneyText(sum(tasks, [&](ATask* task) { return task->paidRevenue(filter); })),
             moneyText(sum(tasks, [&](ATask* task) { return task->unbilledRevenue(filter); })));
}

// The task's running record, with its totals refreshed first.
ATaskRecord* runningRecord(ATask* task) {
    task->updatedCache();
    return task->cache().activeRecord;
}

QString timerText(const QDateTime& start) {
    return QStringLiteral("%1 %2").arg(localized(QStringLiteral("CellTimerStarted")),
                                       durationText(double(start.secsTo(Clock::now()))));
}

QString deadlineText(const QDateTime& due) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return QStringLiteral("%1 %2").arg(localized(QStringLiteral("CellDeadline")),
                                       formatter ? formatter->date->string(due) : QString());
}

QString numberText(double value) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->number->string(value).value_or(QString()) : QString();
}

// The fraction of a whole, kept within 0 and 1; none when it is no number.
std::optional<double> share(double part, double whole) {
    const double fraction = part / (whole + kEpsilon);
    if (std::isnan(fraction))
        return std::nullopt;
    return fraction > 0 ? std::min(fraction, 1.0) : 0.0;
}

RowProgress shareProgress(double part, double whole, const char* key) {
    const std::optional<double> fraction = share(part, whole);
    if (!fraction)
        return {};
    return {*fraction, localized(QLatin1String(key)).arg(percentText(*fraction))};
}

// Project rows are drawn on the project's colour: white text, or near-black on light colours.
RowColor projectTextColor(const Project* project) {
    const QColor background = Color::fromHexValue(quint32(project->intValue(QStringLiteral("color"))));
    const QColor text =
        Color::readableTextColor(background, 0.8, QColor::fromRgb(0xFFFFFF), QColor::fromRgb(0x101010));
    return RowColor::fixed(text.rgb() & 0xFFFFFF);
}

RowColor withAlpha(RowColor color, double alpha) {
    color.alpha = alpha;
    return color;
}

} // namespace

RowFigureBuilder::RowFigureBuilder(const LocalPreferences& preferences) : m_preferences(preferences) {}

bool RowFigureBuilder::showsRevenue() const {
    return m_preferences.showRevenue();
}

QString RowFigureBuilder::spentText(double spent, double mine, bool memberScope) const {
    const QString text = figureText(spent, showsRevenue());
    return memberScope ? meVsTeam(figureText(mine, showsRevenue()), text) : text;
}

QString RowFigureBuilder::plannedToolTip(const QString& spent, double remaining, double planned) const {
    return localized(QStringLiteral("CellNumbersToolTipPlanned"))
        .arg(spent, figureText(remaining, showsRevenue()), figureText(planned, showsRevenue()));
}

// Projects

RowFigures RowFigureBuilder::project(Project* project, const DataFilter& filter,
                                     const CategoryFigures& categories) const {
    const bool revenue = showsRevenue();
    const RowColor textColor = projectTextColor(project);
    RowFigures figures;

    // The task list is the costly part of a row (a search term is matched against every
    // task): it is filtered once, with the completed tasks, and the row's other list is
    // taken from it. The task lists do not depend on the date range.
    DataFilter everything = filter;
    everything.hideCompletedTasks = false;
    everything = project->recurrenceFilter(everything);
    const QList<ATask*> all = project->sortedTasks(everything);
    // The stored totals of all the tasks are confirmed with one question to the store.
    ATask::confirmStoredRecords(all);
    const DataFilter completedRule = withCompletedRule(filter, m_preferences);
    const QList<ATask*> listed = completedRule.hideCompletedTasks ? withoutCompleted(all) : all;

    figures.title = {
        project->isOpen() ? project->name() : titleWithCount(project->name(), listed.size()), textColor, {}};
    figures.subtitle = projectSubtitle(project, listed, completedRule, textColor);

    const DataFilter figureFilter = project->recurrenceFilter(completedRule);
    const bool memberScope = usesMemberScope(project, filter);
    const double worked = sum(listed, spentFigure(figureFilter, revenue, memberScope));
    figures.primary = {figureText(worked, revenue), textColor, {}};
    figures.secondary = projectPlanned(project, listed, figureFilter, textColor);
    figures.progress = projectProgress(project, all, everything, categories);
    return figures;
}

RowFigure RowFigureBuilder::projectSubtitle(Project* project, const QList<ATask*>& listed,
                                            const DataFilter& filter, const RowColor& textColor) const {
    const RowColor color = withAlpha(textColor, 0.9);
    if (project->toMany(QStringLiteral("tasks")).isEmpty())
        return {QStringLiteral("0 ") + localized(QStringLiteral("Tasks")), color, {}};
    if (showsRevenue())
        return {revenueBreakdown(listed, filter), color, {}};
    if (!project->isOpen()) {
        ATaskRecord* running = nullptr;
        for (ATask* task : listed) {
            running = runningRecord(task);
            for (ATask* subtask : running ? QList<ATask*>() : task->sortedSubtasks(filter)) {
                if ((running = runningRecord(subtask)))
                    break;
            }
            if (running)
                break;
        }
        if (running && running->timeStart())
            return {timerText(*running->timeStart()), color, {}};
    }
    const std::optional<QDateTime> due = project->dateValue(QStringLiteral("dueDate"));
    if (due && !project->completedDate())
        return {deadlineText(*due), color, {}};
    return {QString(), color, {}};
}

RowFigure RowFigureBuilder::projectPlanned(Project* project, const QList<ATask*>& listed,
                                           const DataFilter& filter, const RowColor& textColor) const {
    const bool revenue = showsRevenue();
    const double planned = plannedAmount(project, listed, filter, revenue);
    if (planned <= 0)
        return {QString(), withAlpha(textColor, 0.75), {}};
    const double remaining =
        revenue ? project->plannedBudgetProgress(filter) : project->plannedDurationProgress(filter);
    // A project warns at once, in time as in money: the minute of rounding is the tasks'.
    const RowColor color = remaining < 0 ? RowColor::fixed(0x242424, 0.7) : withAlpha(textColor, 0.75);
    return {figureText(remaining, revenue), color, {}};
}

// `everything` counts the completed tasks too; `listed` are the project's tasks under it.
RowProgress RowFigureBuilder::projectProgress(Project* project, const QList<ATask*>& listed,
                                              const DataFilter& everything,
                                              const CategoryFigures& categories) const {
    const bool revenue = showsRevenue();
    const double worked = sum(listed, spentFigure(everything, revenue, false));
    const double planned = plannedAmount(project, listed, everything, revenue);
    if (planned <= 0)
        return projectCategoryShare(project, everything, worked, categories);

    const double remaining =
        revenue ? project->plannedBudgetProgress(everything) : project->plannedDurationProgress(everything);
    const bool memberScope = usesMemberScope(project, everything);
    const double mine = memberScope ? sum(listed, spentFigure(everything, revenue, true)) : worked;
    return {ringValue(worked / (worked + remaining + kEpsilon)),
            plannedToolTip(spentText(worked, mine, memberScope), remaining, planned)};
}

RowProgress RowFigureBuilder::projectCategoryShare(Project* project, const DataFilter& filter,
                                                   double projectTotal,
                                                   const CategoryFigures& categories) const {
    ProjectCategory* category = project->relatedCategory();
    if (!category)
        return {1, std::nullopt};
    const bool revenue = showsRevenue();
    // The screen's sum of the category, unless the project recurs: its share is of its period,
    // which the screen did not sum.
    const auto known = categories.each.constFind(category);
    double categoryTotal = 0;
    if (known != categories.each.constEnd() && categories.revenue == revenue && !filter.dateRange)
        categoryTotal = *known;
    else
        categoryTotal = revenue ? category->revenue(filter, true) : category->roundedTimeSpent(filter, true);
    return shareProgress(projectTotal, categoryTotal,
                         revenue ? "CellNumbersToolTipFractionCategoryRevenue"
                                 : "CellNumbersToolTipFractionCategoryTime");
}

// Categories

RowFigures RowFigureBuilder::category(ProjectCategory* category, const DataFilter& filter,
                                      double categoryTotal) const {
    const bool revenue = showsRevenue();
    const RowColor titleColor = RowColor::named(QStringLiteral("titleColor"));
    RowFigures figures;
    figures.title = {category->isOpen()
                         ? category->name()
                         : titleWithCount(category->name(), category->sortedProjects(filter).size()),
                     titleColor,
                     {}};

    const DataFilter figureFilter = withCompletedRule(filter, m_preferences);
    const bool mine = usesMemberScope(category, filter);
    const double value =
        revenue ? (mine ? category->myRevenue(figureFilter, true) : category->revenue(figureFilter, true))
                : (mine ? category->myRoundedTimeSpent(figureFilter, true)
                        : category->roundedTimeSpent(figureFilter, true));
    figures.primary = {figureText(value, revenue), titleColor, {}};

    // The share counts everyone's tasks, completed ones too: the figure's own sum while it
    // counts the same, not made twice over every task of the category.
    double whole = value;
    if (mine || figureFilter.hideCompletedTasks) {
        DataFilter everything = filter;
        everything.hideCompletedTasks = false;
        whole = revenue ? category->revenue(everything, true) : category->roundedTimeSpent(everything, true);
    }
    figures.progress = shareProgress(whole, categoryTotal,
                                     revenue ? "CellNumbersToolTipFractionAllCategoriesRevenue"
                                             : "CellNumbersToolTipFractionAllCategoriesTime");
    return figures;
}

// Tasks

RowFigures RowFigureBuilder::task(ATask* task, const DataFilter& filter) const {
    const bool revenue = showsRevenue();
    RowFigures figures;
    figures.title = {task->isOpen() ? task->name()
                                    : titleWithCount(task->name(), task->sortedSubtasks(filter).size()),
                     RowColor::named(QStringLiteral("cellTitleColor")),
                     {}};
    figures.subtitle = taskSubtitle(task, filter);

    const DataFilter figureFilter = task->recurrenceFilter(withCompletedRule(filter, m_preferences));
    const bool fixedRate = dynamic_cast<FixedRateTask*>(task) != nullptr;
    const QString primary =
        !revenue && fixedRate
            ? QString()
            : figureText(spentFigure(figureFilter, revenue, usesMemberScope(task, filter))(task), revenue);
    figures.primary = {primary, RowColor::named(QStringLiteral("titleColor")), {}};
    figures.secondary = taskSecondary(task, figureFilter);
    figures.progress = taskProgress(task, filter);
    return figures;
}

RowFigure RowFigureBuilder::taskSecondary(ATask* task, const DataFilter& filter) const {
    const bool revenue = showsRevenue();
    const RowColor color = RowColor::named(QStringLiteral("cellTitleColor"));
    if (plannedAmount(task, filter, revenue) <= 0)
        return {QString(), color, {}};
    const double remaining =
        revenue ? task->plannedBudgetProgress(filter) : task->plannedDurationProgress(filter);
    return {figureText(remaining, revenue),
            isTaskOverPlan(remaining, revenue) ? RowColor::named(QStringLiteral("cellWarningColor")) : color,
            {}};
}

RowFigure RowFigureBuilder::taskSubtitle(ATask* task, const DataFilter& filter) const {
    const RowColor color = RowColor::named(QStringLiteral("cellSubtitleColor"));
    if (showsRevenue())
        return {revenueBreakdown({task}, filter), color, {}};
    if (dynamic_cast<FixedRateTask*>(task)) {
        if (!task->toMany(QStringLiteral("subtasks")).isEmpty())
            return {moneyText(task->revenue(filter)), color, {}};
        if (task->toMany(QStringLiteral("records")).isEmpty())
            return {QString(), color, {}};
        return {numberText(task->doubleValue(QStringLiteral("quantity"))) + QStringLiteral(" x ") +
                    moneyText(task->doubleValue(QStringLiteral("fixedRate"))),
                color,
                {}};
    }
    if (auto* mileage = dynamic_cast<MileageTask*>(task)) {
        const WorldFormatter* formatter = ModelEnvironment::formatter();
        const double metres = mileage->totalDistance(usesMemberScope(task, filter));
        return {formatter ? formatter->distance->stringFromDistance(metres) : QString(), color, {}};
    }
    if (ATaskRecord* running = runningRecord(task)) {
        // A timer without a start tells nothing, but stands in front of the deadline.
        return {running->timeStart() ? timerText(*running->timeStart()) : QString(), color, {}};
    }
    if (!task->isOpen()) {
        for (ATask* subtask : task->sortedSubtasks(filter)) {
            if (ATaskRecord* running = runningRecord(subtask)) {
                if (running->timeStart())
                    return {timerText(*running->timeStart()), color, {}};
                break;
            }
        }
    }
    const QDateTime now = Clock::now();
    const std::optional<QDateTime> due = task->dateValue(QStringLiteral("dueDate"));
    if (due && !task->completedDate())
        return {
            deadlineText(*due), *due < now ? RowColor::named(QStringLiteral("cellWarningColor")) : color, {}};
    const std::optional<QDateTime> lastWorked = task->cache().lastWorked;
    if (lastWorked && !task->completedDate()) {
        // Within a minute the relative phrase would count zero minutes.
        if (std::abs(lastWorked->secsTo(now)) < 60)
            return {localized(QStringLiteral("CellLastWorkedJustNow")), color, {}};
        return {
            localized(QStringLiteral("CellLastWorked")).arg(Date::timeAgoSinceNow(*lastWorked)), color, {}};
    }
    return {QString(), color, {}};
}

RowProgress RowFigureBuilder::taskProgress(ATask* task, const DataFilter& filter) const {
    const bool revenue = showsRevenue();
    DataFilter everything = filter;
    everything.hideCompletedTasks = false;
    everything = task->recurrenceFilter(everything);

    const QString planKey = revenue ? QStringLiteral("plannedBudget") : QStringLiteral("plannedDuration");
    ATask* parent = task->relatedTask();
    const double parentPlanned = parent ? parent->doubleValue(planKey) : 0;
    Project* project = task->project();
    const double projectPlanned = project ? project->doubleValue(planKey) : 0;
    const double planned = plannedAmount(task, everything, revenue);

    const bool memberScope = usesMemberScope(task, filter);
    const double spent = spentFigure(everything, revenue, false)(task);
    const double mine = memberScope ? spentFigure(everything, revenue, true)(task) : spent;
    if (planned > 0) {
        const double remaining =
            revenue ? task->plannedBudgetProgress(everything) : task->plannedDurationProgress(everything);
        return {ringValue(spent / (spent + remaining + kEpsilon)),
                plannedToolTip(spentText(spent, mine, memberScope), remaining, planned)};
    }
    const double parentPlan = parentPlanned > 0 ? parentPlanned : projectPlanned;
    if (parentPlan > 0) {
        return {ringValue(spent / parentPlan),
                localized(QStringLiteral("CellNumbersToolTipPlannedParent"))
                    .arg(spentText(spent, mine, memberScope), figureText(parentPlan, revenue))};
    }
    return taskShare(task, everything, spent);
}

RowProgress RowFigureBuilder::taskShare(ATask* task, const DataFilter& filter, double spent) const {
    const bool revenue = showsRevenue();
    const TaskFigure figure = spentFigure(filter, revenue, false);
    ATask* parent = task->relatedTask();
    Project* project = task->project();
    const double total = parent ? figure(parent) : project ? sum(project->sortedTasks(filter), figure) : 0;
    const char* key =
        parent ? (revenue ? "CellNumbersToolTipFractionTaskRevenue" : "CellNumbersToolTipFractionTaskTime")
               : (revenue ? "CellNumbersToolTipFractionProjectRevenue"
                          : "CellNumbersToolTipFractionProjectTime");
    return shareProgress(spent, total, key);
}

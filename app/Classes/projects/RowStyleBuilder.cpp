#include "app/Classes/projects/RowStyleBuilder.h"

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/rows/ExpandCellData.h"
#include "app/Classes/projects/FigureRules.h"
#include "app/Classes/projects/RowFigureBuilder.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"

#include <algorithm>
#include <cmath>

namespace {

// Added to the whole of a share so that an empty whole gives no division by 0.
constexpr double kEpsilon = 1e-16;

const QString kBackground = QStringLiteral("backgroundColor_macOS");
const QString kTitle = QStringLiteral("titleColor");
const QString kCellTitle = QStringLiteral("cellTitleColor");

RowColor named(const QString& name, double alpha = 1) {
    return RowColor::named(name, alpha);
}

RowColor withAlpha(RowColor color, double alpha) {
    color.alpha = alpha;
    return color;
}

RowColor objectColor(const AData* object) {
    return RowColor::fixed(QRgb(object->intValue(QStringLiteral("color"))) & 0xFFFFFF);
}

bool isRunning(ATask* task) {
    task->updatedCache();
    return task->cache().activeRecord != nullptr;
}

bool hasNote(const AData* object) {
    return !object->stringValue(QStringLiteral("note")).isEmpty();
}

bool isOverdue(const AData* object) {
    const std::optional<QDateTime> due = object->dateValue(QStringLiteral("dueDate"));
    return due && *due < Clock::now();
}

// Something below a collapsed row runs: the first running object found decides, and only a
// record with a start counts.
bool runsBelow(const QList<ATask*>& tasks, const DataFilter& filter, bool walkSubtasks) {
    for (ATask* task : tasks) {
        if (isRunning(task))
            return task->cache().activeRecord->dateValue(QStringLiteral("timeStart")).has_value();
        if (!walkSubtasks)
            continue;
        for (ATask* subtask : task->sortedSubtasks(filter))
            if (isRunning(subtask))
                return subtask->cache().activeRecord->dateValue(QStringLiteral("timeStart")).has_value();
    }
    return false;
}

void setTexts(RowStyle& style, const RowFigures& figures) {
    style.title = figures.title;
    style.subtitle = figures.subtitle;
    style.primary = figures.primary;
    style.secondary = figures.secondary;
}

RowButtonStyle expandButton(bool open, const RowColor& tint) {
    return {QStringLiteral("CellClosedIcon"), QStringLiteral("CellOpenIcon"), tint, false, open, true, true};
}

} // namespace

RowStyleBuilder::RowStyleBuilder(const LocalPreferences& preferences) : m_preferences(preferences) {}

std::optional<RowStyle> RowStyleBuilder::style(AData* object, const DataFilter& filter, double categoryTotal,
                                               const CategoryFigures& categories) const {
    if (auto* category = dynamic_cast<ProjectCategory*>(object))
        return categoryStyle(category, filter, categoryTotal);
    if (auto* project = dynamic_cast<Project*>(object))
        return projectStyle(project, filter, categories);
    if (auto* task = dynamic_cast<ATask*>(object))
        return taskStyle(task, filter);
    return std::nullopt;
}

RowStyle RowStyleBuilder::categoryStyle(ProjectCategory* category, const DataFilter& filter,
                                        double categoryTotal) const {
    const RowFigures figures = RowFigureBuilder(m_preferences).category(category, filter, categoryTotal);
    RowStyle style;
    style.cellColor = named(kBackground);
    style.highlightColor = figures.title.color;
    style.button = expandButton(category->isOpen(), figures.title.color);
    style.title = figures.title;
    style.subtitle = {QString(), RowColor::fixed(0xFFFFFF), {}};
    style.primary = figures.primary;
    style.secondary = {QString(), RowColor::fixed(0xFFFFFF), {}};
    const RowColor color = objectColor(category);
    style.ring = {
        figures.progress.value,  color, withAlpha(color, 0.4), m_preferences.projectsGraphicalProgress(), 1.0,
        figures.progress.toolTip};
    return style;
}

RowStyle RowStyleBuilder::projectStyle(Project* project, const DataFilter& filter,
                                       const CategoryFigures& categories) const {
    const RowFigures figures = RowFigureBuilder(m_preferences).project(project, filter, categories);
    const RowColor titleColor = figures.title.color;
    RowStyle style;
    style.cellColor = objectColor(project);
    style.highlightColor = named(QStringLiteral("projectSelectionColor"));
    style.button = expandButton(project->isOpen(), titleColor);
    if (project->source() == 1)
        style.titleIcons << QStringLiteral("CellTeamIconTemplate");
    if (hasNote(project))
        style.titleIcons << QStringLiteral("CellNoteIconTemplate");
    if (!project->isOpen() && runsBelow(project->sortedTasks(filter), filter, true))
        style.subtitleIcons << QStringLiteral("CellPlayIcon");
    if (isOverdue(project))
        style.subtitleIcons << QStringLiteral("CellWarningIconTemplate");
    if (project->isRecurring())
        style.rightPrimaryIcons << QStringLiteral("RecurringIconTemplate");
    if (project->isCompleted())
        style.archivedColor = RowColor::fixed(0xFFFFFF, 0.1);
    setTexts(style, figures);
    style.ring = {figures.progress.value,
                  titleColor,
                  withAlpha(titleColor, 0.4),
                  m_preferences.projectsGraphicalProgress(),
                  1.0,
                  figures.progress.toolTip};
    return style;
}

RowStyle RowStyleBuilder::taskStyle(ATask* task, const DataFilter& filter) const {
    const RowFigures figures = RowFigureBuilder(m_preferences).task(task, filter);
    const RowColor titleColor = figures.title.color;
    const bool running = isRunning(task);
    const bool completed = task->isCompleted();
    Project* project = task->project();
    // A running task's button takes its project's colour; white without a project.
    const RowColor runTint =
        running ? (project ? objectColor(project) : RowColor::fixed(0xFFFFFF)) : titleColor;
    const RowButtonStyle complete{QStringLiteral("CellCompleteIcon"),
                                  QStringLiteral("CellCompleteIcon"),
                                  titleColor,
                                  false,
                                  false,
                                  false};

    RowStyle style;
    style.cellColor = named(QStringLiteral("taskBackgroundColor_macOS"));
    style.highlightColor = named(QStringLiteral("taskSelectionColor"));
    if (!task->billable())
        style.titleIcons << QStringLiteral("CellNonBillableIconTemplate");
    bool hasRing = m_preferences.projectsGraphicalProgress();

    if (dynamic_cast<FixedRateSubTask*>(task)) {
        style.cellColor = named(QStringLiteral("subtaskBackgroundColor_macOS"));
        style.intendationLevel = 1;
        style.button = completed ? complete
                                 : RowButtonStyle{QStringLiteral("CellFixedRateTaskIcon"),
                                                  QStringLiteral("CellFixedRateTaskIcon"),
                                                  titleColor,
                                                  false,
                                                  false,
                                                  true};
        hasRing = m_preferences.showRevenue();
    } else if (dynamic_cast<TimedSubTask*>(task) ||
               (dynamic_cast<TimedTask*>(task) && !task->hasSubtasks())) {
        const bool isSubtask = dynamic_cast<TimedSubTask*>(task) != nullptr;
        auto* timed = static_cast<TimedTask*>(task);
        if (isSubtask) {
            style.cellColor = named(QStringLiteral("subtaskBackgroundColor_macOS"));
            style.intendationLevel = 1;
        }
        style.button =
            completed ? complete
                      : RowButtonStyle{timed->hasActiveGeofence() ? QStringLiteral("CellGeoFencePlayIcon")
                                                                  : QStringLiteral("CellPlayIcon"),
                                       project && project->isCluster() ? QStringLiteral("CellPauseIcon")
                                                                       : QStringLiteral("CellStopIcon"),
                                       runTint,
                                       false,
                                       running,
                                       true};
        style.isRunning = running;
        if (hasNote(task))
            style.titleIcons << QStringLiteral("CellNoteIconTemplate");
        if (isOverdue(task))
            style.subtitleIcons << QStringLiteral("CellWarningIconTemplate");
        if (!isSubtask && task->isRecurring() && project && !project->isRecurring())
            style.rightPrimaryIcons << QStringLiteral("RecurringIconTemplate");
    } else if (dynamic_cast<MileageTask*>(task)) {
        // The tracker starts no timer on a mileage task: the button only stops one that runs.
        style.button = completed ? complete
                                 : RowButtonStyle{QStringLiteral("CellMileageTaskIcon"),
                                                  QStringLiteral("CellMileageStopTaskIcon"),
                                                  runTint,
                                                  false,
                                                  running,
                                                  running};
        style.isRunning = running;
        if (hasNote(task))
            style.titleIcons << QStringLiteral("CellNoteIconTemplate");
    } else {
        // A timed task with sub-tasks or a fixed-rate task: it expands and collapses.
        const bool timed = dynamic_cast<TimedTask*>(task) != nullptr;
        style.button = expandButton(task->isOpen(), titleColor);
        style.button.halfTone = completed;
        if (hasNote(task))
            style.titleIcons << QStringLiteral("CellNoteIconTemplate");
        if (timed) {
            if (!task->isOpen() && runsBelow(task->sortedSubtasks(filter), filter, false))
                style.subtitleIcons << QStringLiteral("CellPlayIcon");
            if (isOverdue(task))
                style.subtitleIcons << QStringLiteral("CellWarningIconTemplate");
            if (task->isRecurring() && project && !project->isRecurring())
                style.rightPrimaryIcons << QStringLiteral("RecurringIconTemplate");
        } else {
            hasRing = m_preferences.showRevenue();
        }
    }
    if (project && project->isCompleted())
        style.archivedColor = named(kTitle, 0.05);
    setTexts(style, figures);
    style.ring = {figures.progress.value,
                  completed ? named(kCellTitle, 0.5) : RowColor::fixed(task->color().hexColor()),
                  named(kBackground, 0.8),
                  hasRing,
                  1.0,
                  figures.progress.toolTip};
    return style;
}

RowStyle RowStyleBuilder::expandStyle(const ExpandCellData& row, const DataFilter& filter) const {
    const bool revenue = m_preferences.showRevenue();
    const RowColor textColor = named(kCellTitle);
    RowStyle style;
    style.cellColor = named(kBackground);
    style.highlightColor = RowColor::fixed(0, 0);
    // The completed items are listed only after the user chose so: an absent value hides them.
    const QVariant hideCompleted = row.data ? row.data->value(QStringLiteral("hideCompleted")) : QVariant();
    style.button = {QStringLiteral("CellClosedIconSmall"),
                    QStringLiteral("CellOpenIconSmall"),
                    textColor,
                    false,
                    hideCompleted.isValid() && !hideCompleted.toBool(),
                    true,
                    true};

    auto* task = dynamic_cast<ATask*>(row.data);
    auto* project = dynamic_cast<Project*>(row.data);
    style.intendationLevel = project ? 0 : 1;
    const QString name =
        localized(project ? QStringLiteral("CellCompletedTasks") : QStringLiteral("CellCompletedSubTasks"));
    style.title = {
        row.totalTasks >= 1 ? FigureRules::titleWithCount(name, row.totalTasks) : name, textColor, {}};
    style.subtitle = {QString(), textColor, {}};
    style.primary = {revenue ? FigureRules::moneyText(row.totalCosts)
                             : FigureRules::durationText(row.totalTime),
                     textColor,
                     {}};
    style.secondary = {QString(), textColor, {}};

    auto figure = [&](ATask* of) { return revenue ? of->revenue(filter) : of->roundedTimeSpent(filter); };
    const double part = revenue ? row.totalCosts : row.totalTime;
    double fraction = 0;
    if (task) {
        fraction = part / (figure(task) + kEpsilon);
    } else if (project) {
        double whole = 0;
        for (ATask* each : project->sortedTasks(filter))
            whole += figure(each);
        fraction = part / (whole + kEpsilon);
    }
    // A share above the whole is a full ring; no share, or none that can be told, an empty one.
    fraction = fraction > 0 ? std::min(fraction, 1.0) : 0;
    const QString key = task && task->hasSubtasks()
                            ? (revenue ? QStringLiteral("CellNumbersToolTipFractionTaskRevenue")
                                       : QStringLiteral("CellNumbersToolTipFractionTaskTime"))
                            : (revenue ? QStringLiteral("CellNumbersToolTipFractionProjectRevenue")
                                       : QStringLiteral("CellNumbersToolTipFractionProjectTime"));
    style.ring = {fraction,
                  textColor,
                  named(kCellTitle, 0.2),
                  m_preferences.projectsGraphicalProgress(),
                  0.6,
                  localized(key).arg(FigureRules::percentText(fraction))};
    return style;
}

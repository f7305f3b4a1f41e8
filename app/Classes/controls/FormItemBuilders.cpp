#include "app/Classes/controls/FormItemBuilders.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementDropDown.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace {

bool isListed(const AData* object) {
    return object && !object->name().isNull() && !object->uniqueID().isNull();
}

DataFilter outlineFilter(const DataModel& model) {
    DataFilter filter;
    filter.adminViewMode = model.localPreferences().adminViewMode();
    filter.projectState = ProjectState::active;
    return filter;
}

DataFilter taskFilter(const DataModel& model, TaskType taskType) {
    DataFilter filter = outlineFilter(model);
    filter.taskType = taskType;
    filter.hideCompletedTasks = true;
    return filter;
}

FormItem entry(const AData* object, bool enabled, int indentation, std::optional<RGBColor> color = {}) {
    return FormItem(object->name(), object->uniqueID(), enabled, indentation, color);
}

RGBColor projectColor(const Project* project) {
    return RGBColor::fromHex(quint32(project->intValue(QStringLiteral("color"))));
}

// The display colours of the tasks below `parent` (`sorted`, all of them by sort index),
// from that one sort: asked one by one, each colour sorts its siblings again.
QHash<const ATask*, RGBColor> shadedColors(const QList<ATask*>& sorted, const RGBColor& base,
                                           qsizetype count) {
    QHash<const ATask*, RGBColor> colors;
    colors.reserve(sorted.size());
    for (qsizetype position = 0; position < sorted.size(); ++position)
        colors.insert(sorted[position], ATask::shadedColor(base, position, count));
    return colors;
}

// The shared shape of the three task lists: the project's header, each listed task with
// its sub-tasks (not a fixed-rate task's), enabled by `canChoose`.
std::optional<QList<FormItem>> projectEntries(Project* project, const DataFilter& filter,
                                              const std::function<bool(const ATask*)>& canChoose) {
    const int base = project->relatedCategory() ? 1 : 0;
    QList<FormItem> entries;
    if (isListed(project))
        entries.append(entry(project, false, base));
    bool anyEnabled = false;
    auto append = [&](const ATask* task, int indentation, const RGBColor& color) {
        if (!isListed(task))
            return;
        const bool enabled = canChoose(task);
        anyEnabled = anyEnabled || enabled;
        entries.append(entry(task, enabled, indentation, color));
    };
    const QHash<const ATask*, RGBColor> taskColors =
        shadedColors(project->sortedTasks(DataFilter::unfiltered()), projectColor(project),
                     project->toMany(QStringLiteral("tasks")).size());
    for (ATask* task : project->sortedTasks(filter)) {
        if (!isListed(task))
            continue;
        // A task below a parent as well takes its colour from there.
        const RGBColor color = task->relatedTask() ? task->displayColor() : taskColors.value(task);
        append(task, base + 1, color);
        if (dynamic_cast<FixedRateTask*>(task))
            continue;
        const QList<ATask*> subtasks = task->sortedSubtasks(filter);
        if (subtasks.isEmpty())
            continue;
        const QHash<const ATask*, RGBColor> subtaskColors =
            shadedColors(task->sortedSubtasks(DataFilter::unfiltered()), color,
                         task->toMany(QStringLiteral("subtasks")).size());
        for (ATask* subtask : subtasks)
            append(subtask, base + 2,
                   subtask->relatedProject() ? subtask->displayColor() : subtaskColors.value(subtask));
    }
    if (!anyEnabled)
        return std::nullopt;
    return entries;
}

bool isOpen(const ATask* task) {
    return !task->completedDate();
}

} // namespace

void setTeamMemberItems(FormElementDropDown& dropDown, const QList<TeamMember>& members,
                        const std::optional<QString>& selectedID) {
    for (const TeamMember& member : members)
        dropDown.addItem(FormItem(member.name(), member.isMe() ? ATaskRecord::localUserID() : member.id()));
    if (!selectedID)
        return;
    dropDown.setSelectedValue(selectedID);
    if (!dropDown.selectedIndex()) {
        dropDown.addItem(FormItem(QStringLiteral("-"), QString(), false));
        dropDown.setSelectedIndex(dropDown.numberOfItems() - 1);
    }
}

void setCategoryItems(FormElementDropDown& dropDown, DataModel& model, ProjectCategory* selected) {
    bool selectedListed = false;
    for (ProjectCategory* category : model.categories(outlineFilter(model))) {
        if (!isListed(category))
            continue;
        dropDown.addItem(entry(category, true, 0));
        selectedListed = selectedListed || category == selected;
    }
    if (selected && !selectedListed) {
        dropDown.prependItem(FormItem::separator());
        dropDown.prependItem(FormItem(selected->name(), selected->uniqueID()));
    }
}

void setProjectItems(FormElementDropDown& dropDown, DataModel& model, Project* selected,
                     bool categoriesSelectable) {
    const QList<Project*> projects = model.projects(outlineFilter(model), false);
    QSet<const ProjectCategory*> shownCategories;
    for (Project* project : projects) {
        ProjectCategory* category = project->relatedCategory();
        if (isListed(category) && !shownCategories.contains(category)) {
            dropDown.addItem(entry(category, categoriesSelectable, 0));
            shownCategories.insert(category);
        }
        if (isListed(project))
            dropDown.addItem(entry(project, true, category ? 1 : 0, projectColor(project)));
    }
    if (!selected || projects.contains(selected))
        return;
    ProjectCategory* category = selected->relatedCategory();
    dropDown.prependItem(FormItem::separator());
    dropDown.prependItem(FormItem(selected->name(), selected->uniqueID(), true, category ? 1 : 0));
    if (category)
        dropDown.prependItem(FormItem(category->name(), category->uniqueID(), categoriesSelectable, 0));
}

void setRoundingMinutesItems(FormElementDropDown& dropDown) {
    for (const int minutes : LocalPreferences::roundingMinuteSteps()) {
        const bool inHours = minutes >= 60;
        const int number = inHours ? minutes / 60 : minutes;
        const QString unit = inHours ? (minutes <= 119 ? QStringLiteral("Hour") : QStringLiteral("Hours"))
                                     : (minutes <= 1 ? QStringLiteral("Minute") : QStringLiteral("Minutes"));
        dropDown.addItem(
            FormItem(QStringLiteral("%1 %2").arg(number).arg(localized(unit)), QString::number(minutes)));
    }
}

void setRoundingMethodItems(FormElementDropDown& dropDown) {
    dropDown.addItem(FormItem(localized(QStringLiteral("TimedTaskRoundingOptionDown")), QStringLiteral("0")));
    dropDown.addItem(
        FormItem(localized(QStringLiteral("TimedTaskRoundingOptionNearest")), QStringLiteral("1")));
    dropDown.addItem(FormItem(localized(QStringLiteral("TimedTaskRoundingOptionUp")), QStringLiteral("2")));
}

void setTrackingModeItems(FormElementDropDown& dropDown) {
    dropDown.addItem(FormItem(localized(QStringLiteral("ProjectTrackingModeSlot")), QStringLiteral("0")));
    dropDown.addItem(FormItem(localized(QStringLiteral("ProjectTrackingModeCluster")), QStringLiteral("1")));
}

void setTaskItems(FormElementDropDown& dropDown, DataModel& model, TaskType taskType, ATask* selected,
                  const ProjectEntries& projectEntries) {
    const DataFilter filter = taskFilter(model, taskType);
    auto append = [&](const QList<FormItem>& entries) {
        for (const FormItem& item : entries)
            dropDown.addItem(item);
    };
    for (Project* project : model.projects(filter, true)) {
        if (const std::optional<QList<FormItem>> entries = projectEntries(project, filter)) {
            dropDown.addSeparator();
            append(*entries);
        }
    }
    for (ProjectCategory* category : model.categories(filter)) {
        bool headed = false;
        for (Project* project : category->sortedProjects(filter)) {
            const std::optional<QList<FormItem>> entries = projectEntries(project, filter);
            if (!entries)
                continue;
            // A category appears only above a project that gives entries.
            if (!headed) {
                dropDown.addSeparator();
                dropDown.addItem(FormItem(category->name(), category->uniqueID(), false, 0));
                headed = true;
            }
            append(*entries);
        }
    }
    if (!selected)
        return;
    const QString selectedID = selected->uniqueID();
    for (const FormItem& item : dropDown.items())
        if (item.value() == selectedID)
            return;
    // The current choice at the top, under its parent task, project and category.
    ATask* parent = selected->relatedTask();
    Project* project =
        parent && parent->relatedProject() ? parent->relatedProject() : selected->relatedProject();
    const int categoryLevel = project && project->relatedCategory() ? 1 : 0;
    dropDown.prependItem(FormItem::separator());
    dropDown.prependItem(FormItem(selected->name(), selectedID, true, (parent ? 2 : 1) + categoryLevel,
                                  selected->displayColor()));
    if (parent)
        dropDown.prependItem(FormItem(parent->name(), parent->uniqueID(), false, 1 + categoryLevel));
    if (project) {
        dropDown.prependItem(FormItem(project->name(), project->uniqueID(), false, categoryLevel));
        if (ProjectCategory* category = project->relatedCategory())
            dropDown.prependItem(FormItem(category->name(), category->uniqueID(), false, 0));
    }
}

void setTimedTaskItems(FormElementDropDown& dropDown, DataModel& model, TaskType taskType, ATask* selected) {
    setTaskItems(dropDown, model, taskType, selected, timedTaskEntries);
}

void setFixedRateTaskItems(FormElementDropDown& dropDown, DataModel& model, TaskType taskType,
                           ATask* selected) {
    setTaskItems(dropDown, model, taskType, selected, fixedRateTaskEntries);
}

void setRecordTaskItems(FormElementDropDown& dropDown, DataModel& model, TaskType taskType, ATask* selected) {
    setTaskItems(dropDown, model, taskType, selected, recordTaskEntries);
}

std::optional<QList<FormItem>> timedTaskEntries(Project* project, const DataFilter& filter) {
    return projectEntries(project, filter, [](const ATask* task) {
        return isOpen(task) && !dynamic_cast<const TimedSubTask*>(task);
    });
}

std::optional<QList<FormItem>> fixedRateTaskEntries(Project* project, const DataFilter& filter) {
    return projectEntries(project, filter, isOpen);
}

std::optional<QList<FormItem>> recordTaskEntries(Project* project, const DataFilter& filter) {
    return projectEntries(project, filter, [](const ATask* task) {
        return isOpen(task) && task->toMany(QStringLiteral("subtasks")).isEmpty();
    });
}

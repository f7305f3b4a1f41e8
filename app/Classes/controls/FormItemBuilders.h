#pragma once

#include "app/Classes/model/entities/DataFilter.h"
#include "Vellum/FormItem.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class ATask;
class DataModel;
class FormElementDropDown;
class Project;
class ProjectCategory;
class TeamMember;

// The entries of the forms' drop-downs, appended after what the form added itself. An
// entry's value is the object's unique identifier (a member's id, "ID_LOCAL_USER" for the
// user of this device). A current choice that the lists leave out (archived, completed) is
// put at the top, above a separator, so that the form can still show it. Objects without a
// name or an identifier get no entry.

// Selects `selectedID`; one that no member has gives a disabled "-" entry, selected.
void setTeamMemberItems(FormElementDropDown& dropDown, const QList<TeamMember>& members,
                        const std::optional<QString>& selectedID);
// The active categories in order.
void setCategoryItems(FormElementDropDown& dropDown, DataModel& model, ProjectCategory* selected);
// The active projects in order, each category's entry before its first project.
void setProjectItems(FormElementDropDown& dropDown, DataModel& model, Project* selected,
                     bool categoriesSelectable);
// The rounding steps in minutes ("1" … "600"), named in minutes or hours.
void setRoundingMinutesItems(FormElementDropDown& dropDown);
// Down "0", nearest "1", up "2".
void setRoundingMethodItems(FormElementDropDown& dropDown);
// Slot "0", cluster "1".
void setTrackingModeItems(FormElementDropDown& dropDown);

// One project's entries for a task list: its header, then its tasks and their sub-tasks;
// none when no entry could be chosen, so that the project is left out.
using ProjectEntries =
    std::function<std::optional<QList<FormItem>>(Project* project, const DataFilter& filter)>;

// Open tasks of the type under their projects and categories, by `projectEntries`.
void setTaskItems(FormElementDropDown& dropDown, DataModel& model, TaskType taskType, ATask* selected,
                  const ProjectEntries& projectEntries);
// Parents of a timed sub-task: timed tasks; their sub-tasks are shown, greyed.
void setTimedTaskItems(FormElementDropDown& dropDown, DataModel& model, TaskType taskType, ATask* selected);
// Parents of a fixed-rate item.
void setFixedRateTaskItems(FormElementDropDown& dropDown, DataModel& model, TaskType taskType,
                           ATask* selected);
// Tasks that records go to: those without sub-tasks, and sub-tasks.
void setRecordTaskItems(FormElementDropDown& dropDown, DataModel& model, TaskType taskType, ATask* selected);

std::optional<QList<FormItem>> timedTaskEntries(Project* project, const DataFilter& filter);
std::optional<QList<FormItem>> fixedRateTaskEntries(Project* project, const DataFilter& filter);
std::optional<QList<FormItem>> recordTaskEntries(Project* project, const DataFilter& filter);

#pragma once

#include <QtCore/QString>

#include <optional>

// The commands of the projects screen's context menu, named by the tags of their items.
enum class ProjectsMenuItem : int {
    addCategory = 0,
    addProject = 1,
    addTask = 2,
    separator1 = 3,
    addSubtask = 4,
    separator2 = 5,
    edit = 6,
    notes = 7,
    duplicate = 8,
    deleteItem = 9,
    separator3 = 10,
    addTimeRecord = 11,
    addMileageRecord = 12,
    showDashboard = 13,
    showTimes = 14,
    separator4 = 15,
    archive = 16,
    complete = 17,
};

constexpr int kProjectsMenuItemCount = 18;

// None for a tag outside 0-17.
std::optional<ProjectsMenuItem> projectsMenuItemFromTag(int tag);
bool isSeparator(ProjectsMenuItem item);
// The localisation key of the item's first title; empty for separators.
QString titleKey(ProjectsMenuItem item);
// The localised title; empty for separators.
QString title(ProjectsMenuItem item);
// The freedesktop icon name of the item's picture; empty for items without one.
QString iconName(ProjectsMenuItem item);

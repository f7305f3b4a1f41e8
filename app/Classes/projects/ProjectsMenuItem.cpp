#include "app/Classes/projects/ProjectsMenuItem.h"

#include "Plinth/Localization.h"

namespace {

struct ItemText {
    const char* titleKey;
    const char* iconName;
};

// By tag.
constexpr ItemText kItems[kProjectsMenuItemCount] = {
    {"ProjectAddCategory", ""},
    {"ProjectAddProject", ""},
    {"ProjectAddTask", ""},
    {"", ""},
    {"ProjectAddSubtask", ""},
    {"", ""},
    {"ProjectEdit", ""},
    {"ProjectNotes", ""},
    {"ProjectDuplicate", ""},
    {"ProjectDelete", ""},
    {"", ""},
    {"RecordsAddTimeRecord", "list-add"},
    {"RecordsAddMileageRecord", "list-add"},
    {"ProjectShowDashboard", "office-chart-line"},
    {"ProjectShowTimes", "view-list-details"},
    {"", ""},
    {"ProjectArchived", ""},
    {"ProjectCompleted", ""},
};

} // namespace

std::optional<ProjectsMenuItem> projectsMenuItemFromTag(int tag) {
    if (tag < 0 || tag >= kProjectsMenuItemCount)
        return std::nullopt;
    return ProjectsMenuItem(tag);
}

bool isSeparator(ProjectsMenuItem item) {
    return titleKey(item).isEmpty();
}

QString titleKey(ProjectsMenuItem item) {
    return QLatin1String(kItems[int(item)].titleKey);
}

QString title(ProjectsMenuItem item) {
    return isSeparator(item) ? QString() : localized(titleKey(item));
}

QString iconName(ProjectsMenuItem item) {
    return QLatin1String(kItems[int(item)].iconName);
}

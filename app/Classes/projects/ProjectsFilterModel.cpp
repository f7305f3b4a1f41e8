#include "app/Classes/projects/ProjectsFilterModel.h"

#include "app/Classes/settings/LocalPreferences.h"

ProjectsFilterModel::ProjectsFilterModel(LocalPreferences& preferences) : m_preferences(preferences) {}

QString ProjectsFilterModel::searchTerm() const {
    return m_preferences.projectsSearchTerm();
}

void ProjectsFilterModel::setSearchTerm(const QString& term) {
    m_preferences.setProjectsSearchTerm(term);
    performAction(Event::changed);
}

ProjectState ProjectsFilterModel::projectState() const {
    return m_preferences.projectState();
}

void ProjectsFilterModel::setProjectState(ProjectState state) {
    m_preferences.setProjectState(state);
    performAction(Event::changed);
}

AdminViewMode ProjectsFilterModel::adminViewMode() const {
    return m_preferences.adminViewMode();
}

void ProjectsFilterModel::setAdminViewMode(AdminViewMode mode) {
    m_preferences.setAdminViewMode(mode);
    performAction(Event::changed);
}

int ProjectsFilterModel::activeFilterCount() const {
    return int(adminViewMode() == AdminViewMode::assigned) + int(projectState() != ProjectState::active) +
           int(!searchTerm().isEmpty());
}

void ProjectsFilterModel::reset() {
    setProjectState(ProjectState::active);
    setSearchTerm(QString());
    setAdminViewMode(AdminViewMode::all);
    performAction(Event::changed);
}

DataFilter ProjectsFilterModel::filter() const {
    DataFilter made;
    made.searchTerm = searchTerm();
    made.adminViewMode = adminViewMode();
    made.projectState = projectState();
    return made;
}

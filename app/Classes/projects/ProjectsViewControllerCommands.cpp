#include "app/Classes/projects/ProjectsViewController.h"

#include "app/Classes/projects/ProjectsCommands.h"

void ProjectsViewController::setupCommands() {
    m_commands = std::make_unique<ProjectsCommands>(*this);
    ProjectsCommands* commands = m_commands.get();
    setEmptyCellHandler([commands](const EmptyCellData& placeholder, QWidget* sourceView) {
        commands->emptyCellClicked(placeholder, sourceView);
    });
    setRowActionMaker([commands](int row, Qt::Edge edge) { return commands->rowAction(row, edge); });
}

void ProjectsViewController::updateMainMenuItem(QAction* item) {
    if (m_commands)
        m_commands->updateMainMenuItem(item);
}

bool ProjectsViewController::validateMainMenuItem(QAction* item) {
    // Before the view is made only the application's own commands answer.
    if (!m_commands)
        return !isScreenCommand(mainMenuItemFromTag(menuItemTag(item)));
    return m_commands->validateMainMenuItem(item);
}

void ProjectsViewController::performMainMenuItem(MainMenuItem item) {
    if (m_commands)
        m_commands->performMainMenuItem(item);
}

void ProjectsViewController::performAction(int action, int row) {
    const std::optional<ProjectsMenuItem> command = projectsMenuItemFromTag(action);
    if (m_commands && command)
        m_commands->perform(*command, row);
}

int ProjectsViewController::selectedRow() const {
    return m_commands ? m_commands->selectedRow() : -1;
}

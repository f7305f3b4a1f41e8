// The records screen's share of the main menu.

#include "app/Classes/records/RecordsViewController.h"

#include "app/Classes/records/RecordsCommands.h"

#include <QtGui/QAction>

void RecordsViewController::updateMainMenuItem(QAction* item) {
    m_commands->updateMainMenuItem(item);
}

bool RecordsViewController::validateMainMenuItem(QAction* item) {
    return m_commands->validateMainMenuItem(item);
}

void RecordsViewController::performMainMenuItem(MainMenuItem item) {
    m_commands->performMainMenuItem(item);
}

int RecordsViewController::selectedRow() const {
    return listRow(m_tableViewView->tableView()->selectedRow());
}

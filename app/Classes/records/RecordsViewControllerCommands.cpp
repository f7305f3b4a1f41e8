// The records screen's share of the main menu.

#include "app/Classes/records/RecordsViewController.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"

#include <QtGui/QAction>

void RecordsViewController::updateMainMenuItem(QAction*) {}

bool RecordsViewController::validateMainMenuItem(QAction* item) {
    const MainMenuItem command = mainMenuItemFromTag(menuItemTag(item));
    ATaskRecord* record = recordAt(menuRow());
    const bool acts = m_recordActionPerformer != nullptr;
    switch (command) {
    case MainMenuItem::newRecord:
        return acts;
    case MainMenuItem::edit:
    case MainMenuItem::duplicate:
        return acts && record;
    case MainMenuItem::deleteItem:
        return acts && record && AccessRights::canDelete(record);
    case MainMenuItem::undo:
    case MainMenuItem::redo:
    case MainMenuItem::find:
        return true;
    case MainMenuItem::newCategory:
    case MainMenuItem::newProject:
    case MainMenuItem::newTask:
    case MainMenuItem::newSubtask:
    case MainMenuItem::showDashboard:
        return false;
    default:
        // The outline's commands have nothing to work on here.
        return !isScreenCommand(command);
    }
}

void RecordsViewController::performMainMenuItem(MainMenuItem item) {
    switch (item) {
    case MainMenuItem::undo:
        m_model.undo();
        break;
    case MainMenuItem::redo:
        m_model.redo();
        break;
    case MainMenuItem::edit:
        performRecordAction(editAction, menuRow());
        break;
    case MainMenuItem::duplicate:
        performRecordAction(duplicateAction, menuRow());
        break;
    case MainMenuItem::deleteItem:
        performRecordAction(deleteAction, menuRow());
        break;
    case MainMenuItem::find:
        filterButtonClicked(m_filterButton, ClickType::left);
        break;
    default:
        break;
    }
}

int RecordsViewController::selectedRow() const {
    return m_tableViewView->tableView()->selectedRow();
}

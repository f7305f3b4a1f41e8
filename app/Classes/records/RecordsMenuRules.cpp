#include "app/Classes/records/RecordsMenuRules.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/records/RecordsActions.h"

RecordsMenuRules::RecordsMenuRules(Situation situation) : m_situation(std::move(situation)) {}

ATaskRecord* RecordsMenuRules::judged() const {
    return m_situation.record ? m_situation.record : m_situation.absence;
}

RecordsMenuRules::Look RecordsMenuRules::contextItemLook(RecordsMenuItem item) const {
    const ATaskRecord* record = m_situation.record;
    const qint64 state = record ? record->billingState().value_or(0) : 0;
    switch (item) {
    case RecordsMenuItem::grandTotal:
        return {RecordsActions::isManagedByGrandTotal(record), {}, {}};
    case RecordsMenuItem::billed:
        return {{}, state == qint64(TaskRecordBillingState::billed), {}};
    case RecordsMenuItem::paid:
        return {{}, state == qint64(TaskRecordBillingState::paid), {}};
    default:
        return {};
    }
}

bool RecordsMenuRules::isContextItemEnabled(RecordsMenuItem item) const {
    ATaskRecord* record = judged();
    switch (item) {
    case RecordsMenuItem::add:
    case RecordsMenuItem::grandTotal:
        return true;
    case RecordsMenuItem::edit:
        return record != nullptr;
    case RecordsMenuItem::duplicate:
        return AccessRights::canDuplicate(record);
    case RecordsMenuItem::deleteItem:
        return AccessRights::canDelete(record);
    case RecordsMenuItem::billed:
    case RecordsMenuItem::paid:
        return AccessRights::canChangeBillingState(record);
    case RecordsMenuItem::separator1:
    case RecordsMenuItem::separator2:
    case RecordsMenuItem::separator3:
        break;
    }
    return false;
}

RecordsMenuRules::Look RecordsMenuRules::mainItemLook(MainMenuItem item) const {
    switch (item) {
    case MainMenuItem::newCategory:
    case MainMenuItem::newProject:
    case MainMenuItem::newTask:
    case MainMenuItem::newSubtask:
    case MainMenuItem::notes:
    case MainMenuItem::archive:
    case MainMenuItem::complete:
    case MainMenuItem::addRecord:
    case MainMenuItem::showTimes:
    case MainMenuItem::showDashboard:
        return {false, {}, {}};
    case MainMenuItem::newRecord:
        return {true, {}, {}};
    case MainMenuItem::undo:
    case MainMenuItem::redo:
        return {{}, {}, m_situation.undo.title(item)};
    default:
        return {};
    }
}

bool RecordsMenuRules::isMainItemEnabled(MainMenuItem item) const {
    ATaskRecord* record = judged();
    switch (item) {
    case MainMenuItem::undo:
    case MainMenuItem::redo:
        return m_situation.undo.isEnabled(item);
    case MainMenuItem::copy:
    case MainMenuItem::duplicate:
        return AccessRights::canDuplicate(record);
    case MainMenuItem::paste:
        return m_situation.clipboardHoldsIdentifiers;
    case MainMenuItem::deleteItem:
        return AccessRights::canDelete(record);
    case MainMenuItem::edit:
        return record != nullptr;
    default:
        // What the screen hides has nothing to work on here, also through its key.
        return mainItemLook(item).visible.value_or(true);
    }
}

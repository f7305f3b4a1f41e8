#pragma once

#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/controls/MenuItemLook.h"
#include "app/Classes/controls/UndoMenuItems.h"
#include "app/Classes/records/RecordsMenuItem.h"

#include <QtCore/QString>

#include <optional>

class ATaskRecord;

// Which menu items the records screen shows, ticks, retitles and enables for the record at
// the menu row. It reads the record and the access rights and changes nothing.
class RecordsMenuRules {
public:
    struct Situation {
        // The record of the menu row when it is a record row.
        ATaskRecord* record = nullptr;
        // The absence of the menu row when it is an absence-day row.
        ATaskRecord* absence = nullptr;
        // The Edit menu's Undo and Redo.
        UndoMenuItems undo;
        // The clipboard holds at least one record identifier.
        bool clipboardHoldsIdentifiers = false;
    };

    using Look = MenuItemLook;

    explicit RecordsMenuRules(Situation situation);

    Look contextItemLook(RecordsMenuItem item) const;
    bool isContextItemEnabled(RecordsMenuItem item) const;
    // The look of a main-menu item while the screen is shown.
    Look mainItemLook(MainMenuItem item) const;
    bool isMainItemEnabled(MainMenuItem item) const;

private:
    // The record the commands judge: the row's record or absence.
    ATaskRecord* judged() const;

    Situation m_situation;
};

#pragma once

#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/controls/MenuItemLook.h"
#include "app/Classes/controls/UndoMenuItems.h"
#include "app/Classes/projects/ProjectsMenuItem.h"

#include <QtCore/QString>

#include <optional>

class AData;

// Which menu items the projects screen shows, ticks, retitles and enables for the object of
// a command (the clicked or selected row's object, or none). It reads the object and the
// access rights and changes nothing.
class ProjectsMenuRules {
public:
    struct Situation {
        AData* object = nullptr;
        // The signed-in team member is an administrator.
        bool administrator = false;
        // The list shows the archive.
        bool showsArchive = false;
        // The Edit menu's Undo and Redo.
        UndoMenuItems undo;
        // The clipboard holds a text of the projects' identifier type, empty or not.
        bool clipboardHoldsIdentifiers = false;
    };

    using Look = MenuItemLook;

    explicit ProjectsMenuRules(Situation situation);

    Look contextItemLook(ProjectsMenuItem item) const;
    bool isContextItemEnabled(ProjectsMenuItem item) const;
    // The look of a main-menu item while the screen is shown.
    Look mainItemLook(MainMenuItem item) const;
    // Whether a command of the main menu that the screen carries out is enabled; with the
    // check mark of archive and complete.
    bool isMainItemEnabled(MainMenuItem item) const;
    std::optional<bool> mainItemCheckMark(MainMenuItem item) const;
    // Whether an application command of the main menu is enabled while the screen is shown.
    bool isApplicationItemEnabled(MainMenuItem item) const;

private:
    bool showsDashboard() const;
    bool isCompleted() const;

    Situation m_situation;
};

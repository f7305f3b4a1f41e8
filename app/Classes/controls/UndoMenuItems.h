#pragma once

#include "app/Classes/controls/MainMenuItem.h"

#include <QtCore/QString>

class DataModel;

// The Edit menu's Undo and Redo, alike on every screen: they take the steps of the store's
// one undo stack, are named after the step each would take, and are enabled while there is
// one; without a step they keep their plain words.
struct UndoMenuItems {
    bool canUndo = false;
    bool canRedo = false;
    // Localised.
    QString undoTitle;
    QString redoTitle;

    // The model's undo stack as it stands.
    static UndoMenuItems of(const DataModel& model);
    static bool holds(MainMenuItem item) { return item == MainMenuItem::undo || item == MainMenuItem::redo; }
    // For Undo or Redo.
    QString title(MainMenuItem item) const { return item == MainMenuItem::undo ? undoTitle : redoTitle; }
    bool isEnabled(MainMenuItem item) const { return item == MainMenuItem::undo ? canUndo : canRedo; }
    // Takes the step of Undo or Redo on the model; false, and nothing done, for another item.
    static bool perform(DataModel& model, MainMenuItem item);
};

#include "app/Classes/controls/UndoMenuItems.h"

#include "app/Classes/model/DataModel.h"

UndoMenuItems UndoMenuItems::of(const DataModel& model) {
    UndoMenuItems items;
    items.undoTitle = model.undoMenuItemTitle().value_or(QString());
    items.redoTitle = model.redoMenuItemTitle().value_or(QString());
    // A title is there exactly while its step is.
    items.canUndo = !items.undoTitle.isEmpty();
    items.canRedo = !items.redoTitle.isEmpty();
    return items;
}

bool UndoMenuItems::perform(DataModel& model, MainMenuItem item) {
    if (item == MainMenuItem::undo)
        model.undo();
    else if (item == MainMenuItem::redo)
        model.redo();
    else
        return false;
    return true;
}

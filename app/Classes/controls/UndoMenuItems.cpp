#include "app/Classes/controls/UndoMenuItems.h"

#include "app/Classes/model/DataModel.h"

#include "Plinth/Localization.h"

UndoMenuItems UndoMenuItems::of(const DataModel& model) {
    // The model names a step exactly while there is one; without one the item keeps its
    // plain word, disabled, rather than standing blank in the menu.
    const QString undo = model.undoMenuItemTitle().value_or(QString());
    const QString redo = model.redoMenuItemTitle().value_or(QString());
    UndoMenuItems items;
    items.canUndo = !undo.isEmpty();
    items.canRedo = !redo.isEmpty();
    items.undoTitle = items.canUndo ? undo : localized(QStringLiteral("UndoMenuItem"));
    items.redoTitle = items.canRedo ? redo : localized(QStringLiteral("RedoMenuItem"));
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

#include "app/Classes/model/CustomUndoManager.h"

CustomUndoManager::CustomUndoManager(ObjectContext* observedContext) : m_observedContext(observedContext) {}

void CustomUndoManager::undo() {
    enableUndoRegistration();
    UndoManager::undo();
    disableUndoRegistration();
}

void CustomUndoManager::redo() {
    enableUndoRegistration();
    UndoManager::redo();
    disableUndoRegistration();
}

#pragma once

#include "platform/objectstore/UndoManager.h"

class ObjectContext;

// The undo manager of the view context. Registration stays off at rest; undo and redo
// switch it on for their own run, so that the inverse actions are recorded.
class CustomUndoManager : public UndoManager {
public:
    explicit CustomUndoManager(ObjectContext* observedContext);

    ObjectContext* observedContext() const { return m_observedContext; }

    void undo() override;
    void redo() override;

private:
    ObjectContext* m_observedContext;
};

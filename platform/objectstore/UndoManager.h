#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

// Undo and redo of grouped actions. Registration is counted like a switch that can be
// nested: enabled while the count is 0. Actions registered outside a group are dropped;
// actions registered while undoing go to the redo stack and the other way round.
class UndoManager {
public:
    UndoManager();
    virtual ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const;

    void enableUndoRegistration();
    void disableUndoRegistration();
    bool isUndoRegistrationEnabled() const;

    // 0 keeps every group.
    void setLevelsOfUndo(int levels);
    int levelsOfUndo() const;

    void registerUndo(std::function<void()> action);
    void setActionName(const QString& name);
    QString undoActionName() const;
    QString redoActionName() const;

    bool canUndo() const;
    bool canRedo() const;
    bool isUndoing() const;
    bool isRedoing() const;
    // Runs the actions of the last group in reverse order; an open group is closed first.
    virtual void undo();
    virtual void redo();
    void removeAllActions();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

#pragma once

#include "Plinth/EventProtocol.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

class CoreDataCoordinator;
class LocalPreferences;
class ObjectContext;
class TeamSession;

// The one way into the stored data: owns the store coordinator, relays its errors, drops
// the totals caches of objects that other contexts saved, and groups user actions for
// undo on the view context.
class DataModel : public EventProtocol {
public:
    enum class Event : quint64 {
        projectsTasksChanged = 0,
        projectTaskCompletedChanged = 1,
        // Data: none, or the record concerned.
        taskRecordChanged = 2,
        preferencesChanged = 3,
        // Data: the StoreError the coordinator reported.
        databaseError = 4,
        // Fired by the importers. Data: their progress.
        databaseImporting = 5,
        databaseImportingDone = 6,
        databaseImportingCancelled = 7,
    };

    // Both are held for the life of the model. The store is not loaded here.
    DataModel(std::shared_ptr<LocalPreferences> localPreferences, std::shared_ptr<TeamSession> teamSession);
    ~DataModel() override;

    CoreDataCoordinator& coreDataCoordinator() const;
    LocalPreferences& localPreferences() const;
    TeamSession& teamSession() const;
    ObjectContext* backgroundContext() const;

    // Opens a group on the view context's undo manager unless one is open; groups do not nest.
    void beginUndoGroup(const std::optional<QString>& actionName = std::nullopt);
    // Closes the group and switches registration off again.
    void endUndoGroup();
    void removeAllUndoActions();
    // The Edit menu's titles ("Undo Rename", localised); empty when there is nothing to undo
    // (redo), none without the program's undo manager.
    std::optional<QString> undoMenuItemTitle() const;
    std::optional<QString> redoMenuItemTitle() const;
    // Undo (redo) the last group and announce `projectsTasksChanged`; nothing without one.
    void undo();
    void redo();

private:
    void relayDatabaseError(const QVariant& error);
    void backgroundSaveMerged(const QVariant& objects);

    struct Private;
    std::unique_ptr<Private> d;
};

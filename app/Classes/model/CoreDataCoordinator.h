#pragma once

#include "Plinth/EventProtocol.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class DelayedAction;
class ObjectContext;
class ObjectModel;
class ObjectStore;
struct SaveNotification;
struct StoreError;

// Owns the object store of the application: the view context of the main thread, the
// shared background context, temporary contexts for background tasks, the undo manager of
// the view context, and the debounced and immediate saves with their repair and retry.
class CoreDataCoordinator : public EventProtocol {
public:
    enum class Event : quint64 {
        // Loading the store failed, or a save failed with no retry left. Data: StoreError.
        databaseError = 0,
        // A context saved off the main thread. Data: the updated objects (ObjectList).
        backgroundToMainMerged = 1,
    };

    // `model` is the application's object model; the store is not loaded yet.
    explicit CoreDataCoordinator(std::shared_ptr<ObjectModel> model);
    ~CoreDataCoordinator() override;

    // "Velt3.data" in applicationSupportURL().
    QString storePath() const;
    // The application's folder in the XDG data folder ($XDG_DATA_HOME/Velt3), created when
    // missing; the store and the files that live beside it go there.
    static QString applicationSupportURL();
    // Null until the store has loaded.
    ObjectContext* viewContext() const;
    // Created on first use (from any thread); null until the store has loaded.
    ObjectContext* backgroundContext();
    // Runs `block` on a new temporary context on its own thread, saves that context once
    // and then calls `completion` on the main thread.
    void performBackgroundTask(std::function<void(ObjectContext* context)> block,
                               std::function<void()> completion = {});
    // The same, all or nothing: when `block` answers false its changes are dropped with the
    // context unsaved. `completion` learns whether they were saved.
    void performBackgroundTransaction(std::function<bool(ObjectContext* context)> block,
                                      std::function<void(bool saved)> completion);
    // The same in `context`, from `makeTaskContext`, which keeps the objects and unsaved
    // changes of the transactions run in it before: a task that goes on after an answer from
    // the main thread works on the objects it began with. A null context is a new one.
    void performBackgroundTransaction(std::shared_ptr<ObjectContext> context,
                                      std::function<bool(ObjectContext* context)> block,
                                      std::function<void(bool saved)> completion);
    // A temporary context on its own thread for the transactions of one task; null until
    // the store has loaded.
    std::shared_ptr<ObjectContext> makeTaskContext();
    // The same for changes that arrived from a sync peer: the save observers do not see
    // its save, so the changes are not sent back, and `completion` learns whether the save
    // succeeded (false also when the store is not loaded).
    void performSyncTask(std::function<void(ObjectContext* context)> block,
                         std::function<void(bool saved)> completion);
    // Called on the saving context's thread before and after every save of the view
    // context, the shared background context and every background task's context (not a
    // sync task's), whenever those contexts were made. Answers a token for removal.
    int addSaveObserver(std::function<void(ObjectContext* context)> willSave,
                        std::function<void(const SaveNotification& notification)> didSave);
    void removeSaveObserver(int token);
    // The version in the model's name ("Velt3_12" is "12"); "0" when it has none.
    QString currentModelVersion() const;
    // The view context on the main thread; inside a background task its context; the
    // shared background context on any other thread.
    ObjectContext* context();

    // Loads the store once. On failure `databaseError` fires and `completion` is not called.
    void setupCoreDataStack(std::function<void()> completion);
    void handleContextDidSave(const SaveNotification& notification);
    // Debounced: any number of requests within the delay give one save; every completion
    // runs after it, in order, on the main thread.
    void save(double after, std::function<void()> completion = {});
    // The background context, then the view context; the waiting completions run after both.
    void save(std::function<void()> completion = {});
    void saveContext(ObjectContext* context, int retryCount, std::function<void()> completion);
    // On the main thread, for work that reads the store from another thread and must count
    // the view context's changes: calls `then` at once when it has none, else saves them now
    // instead of when their own save was asked for, and calls `then` after.
    void saveViewContext(std::function<void()> then);
    // The same; `completion` learns whether the changes reached the store.
    void saveContextWithResult(ObjectContext* context, int retryCount,
                               std::function<void(bool saved)> completion);
    // Repairs the objects named by the error; answers whether another attempt makes sense.
    bool solveSaveErrorsForContext(ObjectContext* context, const StoreError& error);

private:
    void runBackgroundTask(std::shared_ptr<ObjectContext> context,
                           std::function<bool(ObjectContext* context)> block, bool observed,
                           std::function<void(bool saved)> completion);
    // Did-save handling, and the save observers when `observed`; answers the tokens.
    QList<int> observeContext(ObjectContext* context, bool observed);
    // On the saving context's thread: once another context's save is merged into the shared
    // background context or into a running task's context, the tasks it changed or whose
    // records it changed are summed again there.
    void refreshBackgroundTotals(const SaveNotification& notification);

    struct Private;
    std::unique_ptr<Private> d;
};

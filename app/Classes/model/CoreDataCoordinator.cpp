#include "app/Classes/model/CoreDataCoordinator.h"

#include "app/Classes/model/CustomUndoManager.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/TemporaryReadContext.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/ObjectStore.h"
#include "platform/objectstore/SaveNotification.h"
#include "platform/objectstore/StoreError.h"
#include "Plinth/DelayedAction.h"
#include "Plinth/FileURL.h"
#include "Plinth/Logger.h"

#include <QtCore/QStandardPaths>

#include <mutex>
#include <shared_mutex>

namespace {

// The context of the background task or temporary read that runs on this thread, if any.
thread_local ObjectContext* t_taskContext = nullptr;

// A value as the log shows an optional: Optional("text"), Optional(5) or nil.
QString optionalDescription(const QVariant& value) {
    if (!value.isValid())
        return QStringLiteral("nil");
    if (value.typeId() == QMetaType::QString)
        return QStringLiteral("Optional(\"") + value.toString() + QStringLiteral("\")");
    return QStringLiteral("Optional(") + value.toString() + QLatin1Char(')');
}

// A block that always wants its changes saved.
std::function<bool(ObjectContext*)> savingAlways(std::function<void(ObjectContext*)> block) {
    return [block = std::move(block)](ObjectContext* context) {
        block(context);
        return true;
    };
}

void repair(const ValidationFailure& failure) {
    LOG_TO_FILE(QStringLiteral("Error saving: ") + optionalDescription(failure.object->entity().name()) +
                QLatin1Char(' ') + optionalDescription(failure.key) + QLatin1Char(' ') +
                optionalDescription(failure.value) + QStringLiteral(" -> reparing"));
    failure.object->checkValuesAndRepair();
}

} // namespace

struct CoreDataCoordinator::Private {
    std::shared_ptr<ObjectModel> model;
    std::shared_ptr<ObjectStore> store;
    std::unique_ptr<ObjectContext> viewContext;
    std::mutex backgroundMutex;
    std::unique_ptr<ObjectContext> backgroundContext;
    // The contexts of the running tasks, under the same lock: they sum tasks from the store
    // as the shared one does, and save those sums when their block ends. `stale` holds the
    // tasks another save changed since, under the same lock, until the task's save drops
    // their sums: a save that lands after the block has queued its save is merged after it.
    struct TaskReader {
        std::weak_ptr<ObjectContext> context;
        std::shared_ptr<QList<ObjectID>> stale;
    };
    std::vector<TaskReader> taskContexts;
    // Main thread only.
    std::unique_ptr<DelayedAction> saveDelayWorker;
    QList<std::function<void()>> saveCompletionHandlers;
    struct SaveObserver {
        int token;
        std::function<void(ObjectContext*)> willSave;
        std::function<void(const SaveNotification&)> didSave;
    };
    // Written on the main thread, read on every saving context's thread.
    std::mutex saveObserversMutex;
    std::vector<SaveObserver> saveObservers;
    int nextSaveObserverToken = 1;

    std::vector<SaveObserver> currentSaveObservers() {
        std::lock_guard lock(saveObserversMutex);
        return saveObservers;
    }
    // Queued work holds this weakly and does nothing once the coordinator is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // Work on a context's own thread holds this shared while it reaches the coordinator, and
    // the destructor takes it whole: such work never runs on in a coordinator that is gone
    // (the owner of a task waits for its block, not for the save after it).
    struct Lifetime {
        std::shared_mutex mutex;
        bool ended = false;
    };
    std::shared_ptr<Lifetime> lifetime = std::make_shared<Lifetime>();
};

CoreDataCoordinator::CoreDataCoordinator(std::shared_ptr<ObjectModel> model)
    : d(std::make_unique<Private>()) {
    d->model = std::move(model);
}

CoreDataCoordinator::~CoreDataCoordinator() {
    {
        std::unique_lock lock(d->lifetime->mutex);
        d->lifetime->ended = true;
    }
    d->alive.reset();
    if (d->saveDelayWorker)
        d->saveDelayWorker->cancel();
    d->backgroundContext.reset();
    d->viewContext.reset();
}

QString CoreDataCoordinator::storePath() const {
    return applicationSupportURL() + QStringLiteral("/Velt3.data");
}

QString CoreDataCoordinator::applicationSupportURL() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velt3");
    // A failure shows when the store cannot be opened there.
    FileURL::createDirectoryIfNeeded(folder);
    return folder;
}

ObjectContext* CoreDataCoordinator::viewContext() const {
    return d->viewContext.get();
}

ObjectContext* CoreDataCoordinator::backgroundContext() {
    std::lock_guard lock(d->backgroundMutex);
    if (!d->backgroundContext && d->store) {
        d->backgroundContext = std::make_unique<ObjectContext>(
            d->store, ObjectContext::ConcurrencyType::privateQueue, QStringLiteral("bgContext"));
        observeContext(d->backgroundContext.get(), true);
    }
    return d->backgroundContext.get();
}

void CoreDataCoordinator::performBackgroundTask(std::function<void(ObjectContext* context)> block,
                                                std::function<void()> completion) {
    runBackgroundTask(nullptr, savingAlways(std::move(block)), true,
                      [completion = std::move(completion)](bool) {
                          if (completion)
                              completion();
                      });
}

void CoreDataCoordinator::performBackgroundTransaction(std::function<bool(ObjectContext* context)> block,
                                                       std::function<void(bool saved)> completion) {
    runBackgroundTask(nullptr, std::move(block), true, std::move(completion));
}

void CoreDataCoordinator::performBackgroundTransaction(std::shared_ptr<ObjectContext> context,
                                                       std::function<bool(ObjectContext* context)> block,
                                                       std::function<void(bool saved)> completion) {
    runBackgroundTask(std::move(context), std::move(block), true, std::move(completion));
}

void CoreDataCoordinator::performSyncTask(std::function<void(ObjectContext* context)> block,
                                          std::function<void(bool saved)> completion) {
    runBackgroundTask(nullptr, savingAlways(std::move(block)), false, std::move(completion));
}

void readInTemporaryContext(CoreDataCoordinator& coordinator,
                            const std::function<void(ObjectContext& context)>& block) {
    ObjectContext* view = coordinator.viewContext();
    if (!view)
        return;
    // Not owned: the coordinator keeps the store, and the context is gone before this returns.
    const std::shared_ptr<ObjectStore> store(std::shared_ptr<ObjectStore>(), &view->store());
    ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue, QStringLiteral("tmpReadContext"));
    t_taskContext = &context;
    block(context);
    t_taskContext = nullptr;
}

std::shared_ptr<ObjectContext> CoreDataCoordinator::makeTaskContext() {
    if (!d->store)
        return nullptr;
    // The context goes on its own thread: freeing the objects of a large read on the main
    // thread would keep its events waiting. The last holder is the completion on the main
    // thread or the task's block on the context's thread, so everything the save queued for
    // the main thread has run before the objects go.
    return std::shared_ptr<ObjectContext>(new ObjectContext(d->store,
                                                            ObjectContext::ConcurrencyType::privateQueue,
                                                            QStringLiteral("tmpBgContext")),
                                          [](ObjectContext* released) {
                                              if (released->isOnContextThread())
                                                  delete released;
                                              else
                                                  released->perform([released] { delete released; });
                                          });
}

void CoreDataCoordinator::runBackgroundTask(std::shared_ptr<ObjectContext> context,
                                            std::function<bool(ObjectContext* context)> block, bool observed,
                                            std::function<void(bool saved)> completion) {
    if (!context)
        context = makeTaskContext();
    if (!context) {
        if (completion)
            MainQueue::async([completion = std::move(completion)] { completion(false); });
        return;
    }
    auto stale = std::make_shared<QList<ObjectID>>();
    {
        std::lock_guard lock(d->backgroundMutex);
        std::erase_if(d->taskContexts,
                      [](const Private::TaskReader& task) { return task.context.expired(); });
        d->taskContexts.push_back({context, stale});
    }
    QList<int> tokens = observeContext(context.get(), observed);
    // Before the task's save writes, on its thread: the sums of tasks that another save has
    // changed by then are dropped, also where that save came after the block had ended.
    std::weak_ptr<bool> alive = d->alive;
    tokens << context->addWillSaveObserver([this, alive, stale](ObjectContext* saving) {
        if (!alive.lock())
            return;
        QList<ObjectID> tasks;
        {
            std::lock_guard lock(d->backgroundMutex);
            tasks.swap(*stale);
        }
        for (const ObjectID& id : tasks) {
            auto* task = dynamic_cast<ATask*>(saving->registeredObject(id));
            if (task && !task->isDeleted())
                task->invalidateCache();
        }
    });
    context->perform([this, lifetime = d->lifetime, context, tokens, block = std::move(block),
                      completion = std::move(completion)] {
        if (std::shared_lock lock(lifetime->mutex); lifetime->ended)
            return;
        t_taskContext = context.get();
        const bool keep = block(context.get());
        t_taskContext = nullptr;
        std::shared_lock lock(lifetime->mutex);
        if (lifetime->ended)
            return;
        auto finish = [context, tokens, completion](bool saved) {
            for (int token : tokens)
                context->removeSaveObserver(token);
            if (completion)
                completion(saved);
        };
        if (!keep) {
            MainQueue::async([finish] { finish(false); });
            return;
        }
        // A retry count of 3: a failed save is reported at once, never retried.
        saveContextWithResult(context.get(), 3, finish);
    });
}

int CoreDataCoordinator::addSaveObserver(std::function<void(ObjectContext* context)> willSave,
                                         std::function<void(const SaveNotification& notification)> didSave) {
    std::lock_guard lock(d->saveObserversMutex);
    const int token = d->nextSaveObserverToken++;
    d->saveObservers.push_back({token, std::move(willSave), std::move(didSave)});
    return token;
}

void CoreDataCoordinator::removeSaveObserver(int token) {
    std::lock_guard lock(d->saveObserversMutex);
    std::erase_if(d->saveObservers,
                  [token](const Private::SaveObserver& entry) { return entry.token == token; });
}

QList<int> CoreDataCoordinator::observeContext(ObjectContext* context, bool observed) {
    std::weak_ptr<bool> alive = d->alive;
    QList<int> tokens;
    tokens << context->addDidSaveObserver([this, alive, observed](const SaveNotification& notification) {
        if (!alive.lock())
            return;
        if (observed) {
            for (const auto& observer : d->currentSaveObservers())
                observer.didSave(notification);
        }
        handleContextDidSave(notification);
    });
    if (observed) {
        tokens << context->addWillSaveObserver([this, alive](ObjectContext* saving) {
            if (!alive.lock())
                return;
            for (const auto& observer : d->currentSaveObservers())
                observer.willSave(saving);
        });
    }
    return tokens;
}

QString CoreDataCoordinator::currentModelVersion() const {
    QString version = d->model->name();
    version.remove(QStringLiteral("Velt3"));
    version.remove(QLatin1Char('_'));
    version.remove(QStringLiteral(".mom"));
    return version.isEmpty() ? QStringLiteral("0") : version;
}

ObjectContext* CoreDataCoordinator::context() {
    // A temporary read on the main thread answers its own context there too.
    if (t_taskContext)
        return t_taskContext;
    if (MainQueue::isMainThread())
        return viewContext();
    return backgroundContext();
}

void CoreDataCoordinator::setupCoreDataStack(std::function<void()> completion) {
    if (d->store) {
        if (completion)
            completion();
        return;
    }
    StoreError error;
    auto store = ObjectStore::open(storePath(), d->model, &error);
    if (!store) {
        performAction(Event::databaseError, QVariant::fromValue(error));
        return;
    }
    d->store = std::move(store);
    d->viewContext = std::make_unique<ObjectContext>(d->store, ObjectContext::ConcurrencyType::mainQueue,
                                                     QStringLiteral("mainContext"));
    auto undoManager = std::make_unique<CustomUndoManager>(d->viewContext.get());
    undoManager->setLevelsOfUndo(10);
    undoManager->removeAllActions();
    undoManager->disableUndoRegistration();
    d->viewContext->setUndoManager(std::move(undoManager));
    observeContext(d->viewContext.get(), true);
    if (completion)
        completion();
}

void CoreDataCoordinator::refreshBackgroundTotals(const SaveNotification& notification) {
    std::vector<std::shared_ptr<ObjectContext>> readers;
    std::vector<std::shared_ptr<QList<ObjectID>>> staleLists;
    {
        std::lock_guard lock(d->backgroundMutex);
        // Not owned: the coordinator keeps the shared context.
        if (d->backgroundContext)
            readers.emplace_back(std::shared_ptr<ObjectContext>(), d->backgroundContext.get());
        for (const Private::TaskReader& task : d->taskContexts) {
            if (std::shared_ptr<ObjectContext> context = task.context.lock()) {
                if (context.get() == notification.context)
                    continue;
                readers.push_back(std::move(context));
                staleLists.push_back(task.stale);
            }
        }
    }
    std::erase_if(readers, [&notification](const std::shared_ptr<ObjectContext>& reader) {
        return reader.get() == notification.context;
    });
    if (readers.empty())
        return;
    // A reading context keeps the sums it computed as its own unsaved changes, which a merge
    // leaves alone, and the changes of records that a merge brings run no observer there: a
    // task's sums read before this save would otherwise be saved after it, over its change.
    QSet<quint64> seen;
    QList<ObjectID> tasks;
    auto note = [&](const ManagedObject* task) {
        if (task && !seen.contains(task->objectID().key())) {
            seen.insert(task->objectID().key());
            tasks.append(task->objectID());
        }
    };
    for (const QList<ManagedObject*>* objects :
         {&notification.insertedObjects, &notification.updatedObjects}) {
        for (ManagedObject* object : *objects) {
            if (auto* record = dynamic_cast<ATaskRecord*>(object))
                note(record->relatedTask());
            else if (auto* task = dynamic_cast<ATask*>(object))
                note(task);
        }
    }
    if (tasks.isEmpty())
        return;
    {
        std::lock_guard lock(d->backgroundMutex);
        for (const std::shared_ptr<QList<ObjectID>>& stale : staleLists)
            *stale += tasks;
    }
    // Queued after the merge of this save, which the store queued first.
    for (const std::shared_ptr<ObjectContext>& reader : readers) {
        // Held until the block has run: a task's context may end with its task meanwhile.
        reader->perform([reader, tasks] {
            for (const ObjectID& id : tasks) {
                auto* task = dynamic_cast<ATask*>(reader->registeredObject(id));
                if (task && !task->isDeleted())
                    task->invalidateCache();
            }
        });
    }
}

void CoreDataCoordinator::handleContextDidSave(const SaveNotification& notification) {
    refreshBackgroundTotals(notification);
    if (notification.changedObjectCount() >= 1 && !MainQueue::isMainThread())
        performAction(Event::backgroundToMainMerged, QVariant::fromValue(notification.updatedObjects));
}

void CoreDataCoordinator::save(double after, std::function<void()> completion) {
    std::weak_ptr<bool> alive = d->alive;
    MainQueue::async([this, alive, after, completion = std::move(completion)] {
        if (!alive.lock())
            return;
        if (completion)
            d->saveCompletionHandlers.append(completion);
        if (d->saveDelayWorker)
            d->saveDelayWorker->cancel();
        d->saveDelayWorker = std::make_unique<DelayedAction>(after);
        d->saveDelayWorker->run([this, alive] {
            if (alive.lock())
                save();
        });
    });
}

void CoreDataCoordinator::save(std::function<void()> completion) {
    std::weak_ptr<bool> alive = d->alive;
    MainQueue::async([this, alive, completion = std::move(completion)] {
        if (!alive.lock())
            return;
        if (completion)
            d->saveCompletionHandlers.append(completion);
        if (d->saveDelayWorker) {
            d->saveDelayWorker->cancel();
            d->saveDelayWorker.reset();
        }
        auto runHandlers = [this, alive] {
            if (!alive.lock())
                return;
            const auto handlers = std::move(d->saveCompletionHandlers);
            d->saveCompletionHandlers.clear();
            for (const auto& handler : handlers)
                handler();
        };
        saveContext(backgroundContext(), 0, [this, alive, runHandlers] {
            if (alive.lock())
                saveContext(viewContext(), 0, runHandlers);
        });
    });
}

void CoreDataCoordinator::saveContext(ObjectContext* context, int retryCount,
                                      std::function<void()> completion) {
    saveContextWithResult(context, retryCount, [completion = std::move(completion)](bool) {
        if (completion)
            completion();
    });
}

void CoreDataCoordinator::saveViewContext(std::function<void()> then) {
    ObjectContext* context = viewContext();
    if (!context || !context->hasChanges()) {
        then();
        return;
    }
    saveContext(context, 0, std::move(then));
}

void CoreDataCoordinator::saveContextWithResult(ObjectContext* context, int retryCount,
                                                std::function<void(bool saved)> completion) {
    auto finish = [completion](bool saved) {
        if (completion)
            MainQueue::async([completion, saved] { completion(saved); });
    };
    if (!context || !context->hasChanges()) {
        finish(true);
        return;
    }
    std::weak_ptr<bool> alive = d->alive;
    context->perform([this, alive, lifetime = d->lifetime, context, retryCount, completion, finish] {
        std::shared_lock lock(lifetime->mutex);
        if (lifetime->ended)
            return;
        StoreError error;
        if (context->save(&error)) {
            finish(true);
            return;
        }
        Logger::log(error.description(), __FILE__, __func__, __LINE__, false);
        if (solveSaveErrorsForContext(context, error) && retryCount < 2) {
            saveContextWithResult(context, retryCount + 1, completion);
            return;
        }
        MainQueue::async([this, alive, error] {
            if (alive.lock())
                performAction(Event::databaseError, QVariant::fromValue(error));
        });
        finish(false);
    });
}

bool CoreDataCoordinator::solveSaveErrorsForContext(ObjectContext* context, const StoreError& error) {
    Q_UNUSED(context);
    LOG_TO_FILE(error.description());
    switch (error.code) {
    case StoreError::Code::incompleteSave:
        return false;
    case StoreError::Code::multipleValidationErrors:
        for (const ValidationFailure& failure : error.failures) {
            if (failure.object)
                repair(failure);
        }
        return true;
    default:
        if (!error.failures.isEmpty() && error.failures.first().object)
            repair(error.failures.first());
        return true;
    }
}

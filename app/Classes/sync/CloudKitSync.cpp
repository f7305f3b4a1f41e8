#include "app/Classes/sync/CloudKitSync.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/CoreDataSyncObjectResolver.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/VeltObjectModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/CloudKitAccountStatusOperation.h"
#include "app/Classes/sync/CloudKitCache.h"
#include "app/Classes/sync/CloudKitClearCacheOperation.h"
#include "app/Classes/sync/CloudKitCustomZoneOperation.h"
#include "app/Classes/sync/CloudKitModelVersionOperation.h"
#include "app/Classes/sync/CloudKitPullChangesOperation.h"
#include "app/Classes/sync/CloudKitPushChangesOperation.h"
#include "app/Classes/sync/CloudKitSeedOperation.h"
#include "app/Classes/sync/CloudKitWipeEntireStoreOperation.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/CloudKitPushSubscribeOperation.h"
#include "app/SharedClasses/CloudKitRecordValues.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"
#include "platform/objectstore/ObjectModel.h"
#include "Plinth/Clock.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <mutex>

struct CloudKitSync::Private : std::enable_shared_from_this<CloudKitSync::Private> {
    Private(CloudKitSync& engine, CloudKitCoordinator& coordinator, DataModel& model,
            const QString& cacheFolder)
        : engine(engine), coordinator(coordinator), model(model), saveMonitor(SourceType::local, model),
          resolver(model, saveMonitor),
          cache(cacheFolder.isEmpty() ? CloudKitCache::defaultFolder() : cacheFolder),
          objectModel(makeVeltObjectModel()) {}

    CloudKitSync& engine;
    CloudKitCoordinator& coordinator;
    DataModel& model;
    CoreDataSaveMonitor saveMonitor;
    CoreDataSyncObjectResolver resolver;
    CloudKitCache cache;
    std::shared_ptr<const ObjectModel> objectModel;

    // The finish handlers read and write these on the queue's threads.
    mutable std::mutex mutex;
    bool versionIsCompatible = true;
    bool initialCloudIntegrityCheckDone = false;
    std::optional<CloudError> lastError;
    std::optional<QDateTime> lastSyncDate;
    std::optional<QString> lastSyncStatus;
    bool isSyncing = false;
    bool enabled = true;
    // A sync that stopped for an expired token starts again once at once.
    bool restartedAfterExpiredToken = false;
    // Main thread only.
    QList<std::function<void()>> syncCompletionHandlers;

    template <typename T> T read(const T& field) const {
        std::lock_guard lock(mutex);
        return field;
    }
    template <typename T> void write(T& field, const T& value) {
        std::lock_guard lock(mutex);
        field = value;
    }

    // Runs `task` on the main thread while the engine exists.
    void onMain(std::function<void()> task) {
        MainQueue::async([weak = weak_from_this(), task = std::move(task)] {
            if (weak.lock())
                task();
        });
    }

    void queue(const std::shared_ptr<CloudKitBaseOperation>& operation, std::function<void()> finish) {
        operation->setFinishHandler(std::move(finish));
        coordinator.operationQueue().addOperation(operation);
    }

    // Scheduled like every other event of a sync, so that they arrive in the order posted.
    void updateProgress(double value) {
        onMain([this, value] { engine.performAction(Event::syncUpdated, value); });
    }

    void callSyncCompletionHandlers() {
        const QList<std::function<void()>> handlers = std::exchange(syncCompletionHandlers, {});
        for (const auto& handler : handlers) {
            if (handler)
                handler();
        }
    }

    void completeSync() {
        onMain([this] {
            const std::optional<CloudError> error = read(lastError);
            LOG_TO_FILE(QStringLiteral("complete sync. error: ") +
                        (error ? error->text() : QStringLiteral("nil")));
            model.applySortOrder();
            model.performAction(DataModel::Event::projectsTasksChanged);
            model.coreDataCoordinator().save(5.0);
            {
                std::lock_guard lock(mutex);
                lastSyncDate = Clock::now();
                isSyncing = false;
                if (!lastError)
                    restartedAfterExpiredToken = false;
            }
            engine.performAction(Event::syncFinished);
            callSyncCompletionHandlers();
        });
    }

    void stop(bool switchOff) {
        coordinator.operationQueue().cancelAllOperations();
        onMain([this, switchOff] {
            write(isSyncing, false);
            engine.performAction(Event::syncFinished);
            callSyncCompletionHandlers();
            if (switchOff) {
                write(enabled, false);
                engine.applyEnabledState();
            }
        });
    }

    // Starts a sync once the stopped one has wound down: every cancelled operation has
    // finished and the completion it scheduled has run, so that it cannot end the new one.
    void restartWhenIdle() {
        MainQueue::asyncAfter(50, [weak = weak_from_this()] {
            const auto self = weak.lock();
            if (!self)
                return;
            if (self->coordinator.operationQueue().operationCount() > 0) {
                self->restartWhenIdle();
                return;
            }
            // Two turns of the main queue: the stopped sync's completion, then its end.
            self->onMain([self] {
                self->onMain([self] {
                    self->write(self->lastError, std::optional<CloudError>());
                    self->engine.sync();
                });
            });
        });
    }

    void reportError(const QString& status) {
        write(lastSyncStatus, std::optional<QString>(status));
        onMain([this, status] { engine.performAction(Event::syncError, status); });
    }

    void checkErrors(const std::optional<CloudError>& error);
    void prepareSync(std::function<void()> completion);
    void syncData(std::function<void()> completion);
};

void CloudKitSync::Private::checkErrors(const std::optional<CloudError>& error) {
    if (!error)
        return;
    write(lastError, error);
    switch (error->code) {
    // The zone went away under a sync: another machine wiped the cloud data. Start afresh,
    // as after an expired token.
    case CloudErrorCode::zoneNotFound:
    case CloudErrorCode::userDeletedZone:
    case CloudErrorCode::changeTokenExpired: {
        write(initialCloudIntegrityCheckDone, false);
        cache.setServerChangeToken(std::nullopt);
        cache.saveToDisk();
        stop(false);
        // The zone was wiped or the token is stale: check the zone again, fetch everything
        // and upload what the zone lacks, once.
        bool restart = false;
        {
            std::lock_guard lock(mutex);
            restart = !restartedAfterExpiredToken;
            restartedAfterExpiredToken = true;
        }
        if (restart)
            restartWhenIdle();
        return;
    }
    case CloudErrorCode::quotaExceeded:
        write(initialCloudIntegrityCheckDone, false);
        reportError(localized(QStringLiteral("CloudDataModelQuotaExceeded")));
        LOG_TO_FILE(QStringLiteral("⚠️ CloudKit Quota Exceeded"));
        stop(true);
        return;
    case CloudErrorCode::requestRateLimited:
    case CloudErrorCode::zoneBusy:
    case CloudErrorCode::serviceUnavailable:
        if (error->retryAfter) {
            const double wait = *error->retryAfter + 10.0;
            write(lastSyncStatus,
                  std::optional<QString>(localized(QStringLiteral("CloudDataModelWaiting"))
                                             .arg(QString::number(qint64(wait)) + QLatin1Char('s'))));
            coordinator.setRequestsRateLimitedUntil(
                Clock::now().addMSecs(qint64(*error->retryAfter * 1000.0)));
            MainQueue::asyncAfter(int(wait * 1000.0), [weak = weak_from_this()] {
                if (const auto self = weak.lock()) {
                    self->write(self->lastError, std::optional<CloudError>());
                    self->engine.sync();
                }
            });
            LOG_TO_FILE(
                QStringLiteral("⚠️ CloudKit Rate Limited (%1s)").arg(QString::number(wait, 'f', 1)));
        }
        stop(false);
        return;
    case CloudErrorCode::networkFailure:
    case CloudErrorCode::networkUnavailable:
        write(initialCloudIntegrityCheckDone, false);
        reportError(localized(QStringLiteral("CloudDataModelNetworkIssues")));
        LOG_TO_FILE(QStringLiteral("⚠️ CloudKit Network Failure"));
        stop(false);
        return;
    case CloudErrorCode::notAuthenticated:
        write(initialCloudIntegrityCheckDone, false);
        reportError(localized(coordinator.container().configuration().isConfigured()
                                  ? QStringLiteral("CloudDataModelNotLoggedIn")
                                  : QStringLiteral("CloudDataModelNoServer")));
        LOG_TO_FILE(QStringLiteral("⚠️ CloudKit Authentication Failure"));
        stop(false);
        return;
    case CloudErrorCode::internalError:
        reportError(localized(QStringLiteral("CloudDataModelInternalError")) + QLatin1Char(' ') +
                    error->description);
        stop(false);
        return;
    default:
        LOG_TO_FILE(QStringLiteral("⚠️ CloudKit Generic Error: ") + error->text());
        return;
    }
}

void CloudKitSync::Private::prepareSync(std::function<void()> completion) {
    updateProgress(0.0);
    if (!read(initialCloudIntegrityCheckDone)) {
        write(initialCloudIntegrityCheckDone, true);
        const std::pair<std::shared_ptr<CloudKitBaseOperation>, double> checks[] = {
            {std::make_shared<CloudKitAccountStatusOperation>(coordinator), 0.05},
            {std::make_shared<CloudKitCustomZoneOperation>(coordinator), 0.1},
            {std::make_shared<CloudKitPushSubscribeOperation>(coordinator, QStringLiteral("ZoneMonitorID")),
             0.15},
        };
        for (const auto& [operation, progress] : checks) {
            std::weak_ptr<CloudKitBaseOperation> weak = operation;
            queue(operation, [this, weak, progress = progress] {
                updateProgress(progress);
                if (const auto operation = weak.lock())
                    checkErrors(operation->error());
            });
        }
    }
    auto version = std::make_shared<CloudKitModelVersionOperation>(coordinator, objectModel);
    std::weak_ptr<CloudKitModelVersionOperation> weak = version;
    queue(version, [this, weak, completion] {
        if (const auto operation = weak.lock()) {
            write(versionIsCompatible, operation->versionIsCompatible());
            updateProgress(0.2);
            checkErrors(operation->error());
        }
        onMain(completion);
    });
}

void CloudKitSync::Private::syncData(std::function<void()> completion) {
    auto mapped = [this](double base, double span) {
        return [this, base, span](double p) { updateProgress(base + span * p); };
    };
    auto checking = [this](const std::shared_ptr<CloudKitBaseOperation>& operation) {
        std::weak_ptr<CloudKitBaseOperation> weak = operation;
        return [this, weak] {
            if (const auto operation = weak.lock())
                checkErrors(operation->error());
        };
    };
    if (!cache.serverChangeToken()) {
        auto pull =
            std::make_shared<CloudKitPullChangesOperation>(coordinator, model, saveMonitor, cache, resolver);
        pull->setProgressHandler(mapped(0.2, 0.2));
        queue(pull, checking(pull));
        auto seed = std::make_shared<CloudKitSeedOperation>(coordinator, model, saveMonitor, cache);
        queue(seed, checking(seed));
    }
    auto push =
        std::make_shared<CloudKitPushChangesOperation>(coordinator, model, saveMonitor, cache, resolver);
    push->setProgressHandler(mapped(0.4, 0.2));
    queue(push, checking(push));
    auto pull =
        std::make_shared<CloudKitPullChangesOperation>(coordinator, model, saveMonitor, cache, resolver);
    pull->setProgressHandler(mapped(0.6, 0.4));
    std::weak_ptr<CloudKitPullChangesOperation> weak = pull;
    queue(pull, [this, weak, completion] {
        updateProgress(1.0);
        if (const auto operation = weak.lock())
            checkErrors(operation->error());
        onMain(completion);
    });
}

CloudKitSync::CloudKitSync(CloudKitCoordinator& coordinator, DataModel& model, const QString& cacheFolder)
    : d(std::make_shared<Private>(*this, coordinator, model, cacheFolder)) {}

CloudKitSync::~CloudKitSync() {
    // The operations hold on to the engine's parts.
    CloudKitCoordinator::cancelAndWait(d->coordinator.operationQueue());
}

DataModel& CloudKitSync::model() const {
    return d->model;
}
CloudKitCoordinator& CloudKitSync::cloudKitCoordinator() const {
    return d->coordinator;
}
CoreDataSaveMonitor& CloudKitSync::saveMonitor() const {
    return d->saveMonitor;
}
CoreDataSyncObjectResolver& CloudKitSync::syncObjectResolver() const {
    return d->resolver;
}
CloudKitCache& CloudKitSync::localCache() const {
    return d->cache;
}
bool CloudKitSync::enabled() const {
    return d->read(d->enabled);
}
void CloudKitSync::setEnabled(bool enabled) {
    d->write(d->enabled, enabled);
}
bool CloudKitSync::isSyncing() const {
    return d->read(d->isSyncing);
}
void CloudKitSync::setIsSyncing(bool syncing) {
    d->write(d->isSyncing, syncing);
}
bool CloudKitSync::versionIsCompatible() const {
    return d->read(d->versionIsCompatible);
}
bool CloudKitSync::initialCloudIntegrityCheckDone() const {
    return d->read(d->initialCloudIntegrityCheckDone);
}
std::optional<CloudError> CloudKitSync::lastError() const {
    return d->read(d->lastError);
}
std::optional<QDateTime> CloudKitSync::lastSyncDate() const {
    return d->read(d->lastSyncDate);
}
std::optional<QString> CloudKitSync::lastSyncStatus() const {
    return d->read(d->lastSyncStatus);
}

void CloudKitSync::setup() {
    const bool undecided = d->model.localPreferences().cloudSyncState() == 0;
    setEnabled(d->model.localPreferences().cloudSyncState() == 1);
    applyEnabledState();
    if (!undecided)
        return;
    // Queued behind the clearing that switching off just queued, so that the answer's
    // switch-on is never undone by it.
    auto account = std::make_shared<CloudKitAccountStatusOperation>(d->coordinator);
    std::weak_ptr<CloudKitAccountStatusOperation> weak = account;
    d->queue(account, [d = d.get(), weak] {
        const auto operation = weak.lock();
        const bool available = operation && !operation->error() && !operation->isCancelled();
        d->onMain([d, available] {
            d->engine.setEnabled(available);
            d->engine.applyEnabledState();
            d->engine.performAction(Event::syncActivated);
        });
    });
}

void CloudKitSync::applyEnabledState() {
    const bool on = enabled();
    if (on) {
        d->saveMonitor.setMonitoringEnabled(true);
    } else {
        d->saveMonitor.setMonitoringEnabled(false);
        d->saveMonitor.clear();
        d->coordinator.operationQueue().cancelAllOperations();
        auto clear = std::make_shared<CloudKitClearCacheOperation>(d->coordinator, d->cache, d->saveMonitor);
        d->queue(clear, [d = d.get()] {
            d->onMain([d] {
                {
                    std::lock_guard lock(d->mutex);
                    d->isSyncing = false;
                    d->lastSyncStatus.reset();
                    d->lastSyncDate.reset();
                    d->lastError.reset();
                    d->initialCloudIntegrityCheckDone = false;
                }
                d->callSyncCompletionHandlers();
                d->engine.performAction(Event::syncFinished);
            });
        });
    }
    d->model.localPreferences().setCloudSyncState(on ? 1 : 2);
}

void CloudKitSync::sync(std::function<void()> completion) {
    if (!enabled()) {
        if (completion)
            MainQueue::async(completion);
        return;
    }
    d->syncCompletionHandlers.append(std::move(completion));
    if (d->coordinator.isRateLimited()) {
        d->completeSync();
        return;
    }
    {
        std::lock_guard lock(d->mutex);
        d->lastSyncStatus.reset();
        d->lastError.reset();
        d->isSyncing = true;
    }
    d->onMain([d = d.get()] { d->engine.performAction(Event::syncStarted); });
    d->prepareSync([d = d.get()] {
        if (d->read(d->lastError)) {
            d->completeSync();
        } else if (d->read(d->versionIsCompatible)) {
            d->syncData([d] {
                if (d->saveMonitor.hasPendingChanges() && !d->read(d->lastError) && d->read(d->enabled))
                    d->engine.sync();
                else
                    d->completeSync();
            });
        } else {
            d->write(d->lastSyncStatus,
                     std::optional<QString>(localized(QStringLiteral("CloudDataModelUnknownModelVersion"))));
            // Posted now, on the main queue, it arrives before the syncFinished of completeSync.
            d->completeSync();
            d->engine.performAction(Event::syncUnknownModel);
        }
    });
}

void CloudKitSync::switchServer(const CloudServerConfiguration& configuration, std::function<void()> done) {
    d->coordinator.operationQueue().cancelAllOperations();
    auto clear = std::make_shared<CloudKitClearCacheOperation>(d->coordinator, d->cache, d->saveMonitor);
    d->queue(clear, [d = d.get(), configuration, done = std::move(done)] {
        // The queue is serial: every stopped operation has ended before this one.
        d->coordinator.container().setConfiguration(configuration);
        d->cache.saveToDisk();
        d->onMain([d, done] {
            {
                std::lock_guard lock(d->mutex);
                d->isSyncing = false;
                d->lastSyncStatus.reset();
                d->lastSyncDate.reset();
                d->lastError.reset();
                d->initialCloudIntegrityCheckDone = false;
                d->restartedAfterExpiredToken = false;
            }
            // Clearing the cache stopped the monitor; the next sync seeds every object anew.
            d->saveMonitor.setMonitoringEnabled(d->read(d->enabled));
            d->callSyncCompletionHandlers();
            d->engine.performAction(Event::syncFinished);
            if (done)
                done();
        });
    });
}

void CloudKitSync::resetAndResync() {
    if (!enabled())
        return;
    d->cache.clear();
    d->cache.saveToDisk();
    d->write(d->initialCloudIntegrityCheckDone, false);
    MainQueue::asyncAfter(500, [weak = std::weak_ptr<Private>(d)] {
        if (const auto self = weak.lock())
            self->engine.sync();
    });
}

void CloudKitSync::eraseCloudData(std::function<void()> completion) {
    if (!enabled()) {
        if (completion)
            completion();
        return;
    }
    setEnabled(false);
    applyEnabledState();
    auto wipe = std::make_shared<CloudKitWipeEntireStoreOperation>(d->coordinator);
    d->queue(wipe, [d = d.get(), completion] {
        d->onMain([d, completion] {
            d->callSyncCompletionHandlers();
            if (completion)
                completion();
        });
    });
}

bool CloudKitSync::isNewRemoteChange(const QString& recordName, const QString& changeTag) const {
    const auto parts = CloudKitRecordValues::parseRecordName(recordName);
    if (!parts)
        return false;
    const std::optional<CloudRecord> cached = d->cache.systemFields(parts->first);
    return !cached || cached->changeTag != changeTag;
}

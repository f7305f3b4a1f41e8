#include "app/Classes/team/TeamSync.h"

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/CoreDataSyncObjectResolver.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamSyncCleanupOperation.h"
#include "app/Classes/team/TeamSyncPrepareSyncOperation.h"
#include "app/Classes/team/TeamSyncPushPullOperation.h"
#include "app/Classes/team/TeamSyncSeedOperation.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"

namespace {

// Between the seed and the sync that sends what it marked.
constexpr int seedPauseMs = 1000;

} // namespace

struct TeamSync::Private {
    Private(DataModel& model, APIClient& apiClient, TeamSession& teamSession)
        : model(model), apiClient(apiClient), teamSession(teamSession), saveMonitor(SourceType::team, model),
          syncObjectResolver(model, saveMonitor) {
        operationQueue.setMaxConcurrentOperationCount(1);
    }

    OperationQueue operationQueue{QStringLiteral("TeamSync")};
    DataModel& model;
    APIClient& apiClient;
    TeamSession& teamSession;
    CoreDataSaveMonitor saveMonitor;
    CoreDataSyncObjectResolver syncObjectResolver;
    QString currentSyncToken = QStringLiteral("-");
    std::optional<QString> lastSyncStatus;
    QSet<QString> processedUniqueIDs;
    bool isSyncing = false;
    // The target of the client's state changes; they stop with the engine.
    QObject receiver;
    // Tells work queued on the main thread that the engine is gone.
    std::shared_ptr<int> life = std::make_shared<int>(0);

    // An operation of this engine, whose waiting steps end with the engine.
    template <typename T, typename... Args> std::shared_ptr<T> makeOperation(Args&&... args) {
        auto operation = std::make_shared<T>(std::forward<Args>(args)...);
        operation->setOwner(life);
        return operation;
    }
};

TeamSync::TeamSync(DataModel& model, APIClient& apiClient, TeamSession& teamSession)
    : d(std::make_unique<Private>(model, apiClient, teamSession)) {
    apiClient.addObserver(
        &d->receiver, [this](EventProtocol*, const QVariant&) { resetAndResync(); },
        APIClient::ClientStateChange::login);
    apiClient.addObserver(
        &d->receiver, [this](EventProtocol*, const QVariant&) { handleLogout(); },
        APIClient::ClientStateChange::logout);
}

TeamSync::~TeamSync() {
    d->operationQueue.cancelAllOperations();
}

void TeamSync::sync(bool pullOnly, std::function<void()> completion) {
    if (d->isSyncing) {
        if (completion)
            completion();
        return;
    }
    d->isSyncing = true;
    performAction(Event::syncStarted);
    auto operation = d->makeOperation<TeamSyncPushPullOperation>(
        pullOnly, d->model, d->teamSession, d->apiClient, d->saveMonitor, d->syncObjectResolver);
    std::weak_ptr<int> life = d->life;
    operation->setProgressHandler([this, life](double progress) {
        if (life.lock())
            performAction(Event::syncUpdated, progress);
    });
    std::weak_ptr<TeamSyncPushPullOperation> weakOperation = operation;
    operation->setFinishHandler([this, life, weakOperation, completion = std::move(completion)] {
        // An operation cancelled before its first round finishes on the queue's thread.
        auto finished = [this, life, weakOperation, completion] {
            if (!life.lock())
                return;
            const std::shared_ptr<TeamSyncPushPullOperation> operation = weakOperation.lock();
            d->lastSyncStatus = operation ? operation->lastSyncStatus() : std::nullopt;
            d->processedUniqueIDs = operation ? operation->processedUniqueIDs() : QSet<QString>();
            d->isSyncing = false;
            performAction(Event::syncFinished, 1.0);
            if (completion)
                completion();
        };
        if (MainQueue::isMainThread())
            finished();
        else
            MainQueue::async(finished);
    });
    d->lastSyncStatus.reset();
    d->currentSyncToken = operation->currentSyncToken();
    d->operationQueue.addOperation(operation);
}

void TeamSync::resetAndResync() {
    if (!d->teamSession.member())
        return;
    d->teamSession.setClientRevision(std::nullopt);
    d->saveMonitor.setMonitoringEnabled(true);
    d->operationQueue.addOperation(d->makeOperation<TeamSyncPrepareSyncOperation>(
        d->model, d->teamSession, d->apiClient, d->saveMonitor));
    std::weak_ptr<int> life = d->life;
    sync(true, [this, life] {
        if (!life.lock())
            return;
        auto seed = d->makeOperation<TeamSyncSeedOperation>(d->processedUniqueIDs, d->model, d->saveMonitor);
        seed->setFinishHandler([this, life] {
            MainQueue::asyncAfter(seedPauseMs, [this, life] {
                if (life.lock())
                    sync(false);
            });
        });
        d->operationQueue.addOperation(seed);
    });
}

void TeamSync::handleLogout() {
    d->saveMonitor.setMonitoringEnabled(false);
    d->operationQueue.addOperation(
        d->makeOperation<TeamSyncCleanupOperation>(d->model, d->teamSession, d->saveMonitor));
}

void TeamSync::cancelSync() {
    d->operationQueue.cancelAllOperations();
    d->apiClient.cancelAllRequests();
    d->isSyncing = false;
}

APIClient& TeamSync::apiClient() const {
    return d->apiClient;
}

CoreDataSaveMonitor& TeamSync::saveMonitor() const {
    return d->saveMonitor;
}

bool TeamSync::isSyncing() const {
    return d->isSyncing;
}

QString TeamSync::currentSyncToken() const {
    return d->currentSyncToken;
}

std::optional<QString> TeamSync::lastSyncStatus() const {
    return d->lastSyncStatus;
}

QSet<QString> TeamSync::processedUniqueIDs() const {
    return d->processedUniqueIDs;
}

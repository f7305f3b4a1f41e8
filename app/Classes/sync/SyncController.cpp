#include "app/Classes/sync/SyncController.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/TeamSharing.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/CloudKitSync.h"
#include "app/Classes/sync/CloudKitSyncOperation.h"
#include "app/Classes/sync/SharedDataCoordinatorApp.h"
#include "app/Classes/sync/SyncExtensionDataPullOperation.h"
#include "app/Classes/sync/SyncExtensionDataPushOperation.h"
#include "app/Classes/sync/SyncExtensionDataWidgetRefreshOperation.h"
#include "app/Classes/sync/SyncLogText.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"
#include "platform/session/UserActivityMonitor.h"
#include "Plinth/Logger.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

namespace {

// The events every engine announces under these numbers.
enum class EngineEvent : quint64 { syncStarted = 0, syncUpdated = 1, syncFinished = 2 };

} // namespace

struct SyncController::Private {
    Private(SyncController& controller, CloudKitCoordinator& coordinator, SharedDataCoordinatorApp& shared,
            DataModel& model, UserActivityMonitor* activity)
        : controller(controller), coordinator(coordinator), sharedDataCoordinator(shared), dataModel(model),
          activityMonitor(activity), cloudKitSync(coordinator, model),
          teamSharing(model, [this](std::function<void()> completion) {
              this->controller.syncAll(std::move(completion));
          }) {
        operationQueue.setMaxConcurrentOperationCount(1);
        delayedSyncWorker.setSingleShot(true);
        delayedSyncWorker.setInterval(1000);
        delayedSyncFinishedWorker.setSingleShot(true);
        delayedSyncFinishedWorker.setInterval(1000);
    }

    SyncController& controller;
    CloudKitCoordinator& coordinator;
    SharedDataCoordinatorApp& sharedDataCoordinator;
    DataModel& dataModel;
    UserActivityMonitor* activityMonitor;
    SyncEngineSlot teamSync;
    SyncEngineSlot calendarSync;
    CloudKitSync cloudKitSync;
    TeamSharing teamSharing;
    std::function<void(const QVariantMap&)> remoteNotificationHandler;
    QTimer delayedSyncWorker;
    QTimer delayedSyncFinishedWorker;
    QVariant delayedSyncFinishedData;
    std::function<void()> delayedSyncAction;
    OperationQueue operationQueue{QStringLiteral("SyncController")};
    // Completions waiting for the next chain built.
    QList<std::function<void()>> completionHandlers;
    // The chains built and not yet ended, oldest first, each with the completions its end
    // calls. While no engine syncs, a second chain can be queued behind the end of the first:
    // the first's end must not answer for the second.
    using Completions = std::shared_ptr<QList<std::function<void()>>>;
    QList<Completions> chains;
    bool shouldTeamSyncFromPush = false;
    bool shouldCloudKitSyncFromPush = false;
    int saveObserverToken = 0;
    std::shared_ptr<int> life = std::make_shared<int>(0);

    bool storeLoaded() const { return dataModel.coreDataCoordinator().viewContext() != nullptr; }
    bool cloudOn() const { return dataModel.localPreferences().cloudSyncState() == 1; }
    static bool slotOn(const SyncEngineSlot& slot) { return slot.isPluggedIn() && slot.isOn(); }
    static bool slotSyncing(const SyncEngineSlot& slot) { return slot.isPluggedIn() && slot.isSyncing(); }
    static bool slotPending(const SyncEngineSlot& slot) {
        return slot.isPluggedIn() && slot.hasPendingChanges && slot.hasPendingChanges();
    }
    bool anyEngineSyncing() const {
        return cloudKitSync.isSyncing() || slotSyncing(teamSync) || slotSyncing(calendarSync);
    }

    void scheduleDelayedSync(std::function<void()> action) {
        delayedSyncAction = std::move(action);
        delayedSyncWorker.start();
    }

    void engineStarted() {
        delayedSyncFinishedWorker.stop();
        controller.performAction(Event::syncStarted);
    }
    void engineUpdated() { controller.performAction(Event::syncUpdated); }
    void engineFinished(const QVariant& data) {
        delayedSyncFinishedData = data;
        delayedSyncFinishedWorker.start();
    }

    void observeEngine(EventProtocol* engine) {
        engine->removeObserver(&controller);
        engine->addObserver(
            &controller, [this](EventProtocol*, const QVariant&) { engineStarted(); },
            EngineEvent::syncStarted);
        engine->addObserver(
            &controller, [this](EventProtocol*, const QVariant&) { engineUpdated(); },
            EngineEvent::syncUpdated);
        engine->addObserver(
            &controller, [this](EventProtocol*, const QVariant& data) { engineFinished(data); },
            EngineEvent::syncFinished);
    }

    // Joins the newest chain that has not ended, or waits for the next one.
    void waitForChain(std::function<void()> completion) {
        if (!completion)
            return;
        if (chains.isEmpty())
            completionHandlers.append(std::move(completion));
        else
            chains.last()->append(std::move(completion));
    }

    void endOfChain(const Completions& chain) {
        MainQueue::async([weak = std::weak_ptr<int>(life), this, chain] {
            if (weak.expired())
                return;
            chains.removeOne(chain);
            const QList<std::function<void()>> handlers = std::exchange(*chain, {});
            for (const auto& handler : handlers) {
                if (handler)
                    handler();
            }
            controller.performAction(Event::syncFinished);
            LOG_TO_FILE(QStringLiteral("syncEnd"));
        });
    }
};

SyncController::SyncController(CloudKitCoordinator& coordinator,
                               SharedDataCoordinatorApp& sharedDataCoordinator, DataModel& model,
                               UserActivityMonitor* activityMonitor)
    : d(std::make_unique<Private>(*this, coordinator, sharedDataCoordinator, model, activityMonitor)) {
    QObject::connect(&d->delayedSyncWorker, &QTimer::timeout, this, [this] {
        if (d->delayedSyncAction)
            d->delayedSyncAction();
    });
    QObject::connect(&d->delayedSyncFinishedWorker, &QTimer::timeout, this,
                     [this] { performAction(Event::syncFinished, d->delayedSyncFinishedData); });
}

SyncController::~SyncController() {
    if (d->saveObserverToken != 0)
        d->dataModel.coreDataCoordinator().removeSaveObserver(d->saveObserverToken);
    d->coordinator.setRemoteChangeHandler({});
    // Waiting below runs the event loop: nothing of it may reach this controller, whose parts
    // go one by one afterwards. The engines' own work ends here too, while they are whole.
    for (EventProtocol* engine :
         {static_cast<EventProtocol*>(&d->cloudKitSync), d->teamSync.events, d->calendarSync.events}) {
        if (engine)
            engine->removeObserver(this);
    }
    d->delayedSyncWorker.stop();
    d->delayedSyncFinishedWorker.stop();
    QObject::disconnect(&d->delayedSyncWorker, nullptr, this, nullptr);
    QObject::disconnect(&d->delayedSyncFinishedWorker, nullptr, this, nullptr);
    CloudKitCoordinator::cancelAndWait(d->operationQueue);
    CloudKitCoordinator::cancelAndWait(d->coordinator.operationQueue());
}

CloudKitSync& SyncController::cloudKitSync() const {
    return d->cloudKitSync;
}

TeamSharing& SyncController::teamSharing() const {
    return d->teamSharing;
}

void SyncController::setRemoteNotificationHandler(std::function<void(const QVariantMap&)> handler) {
    d->remoteNotificationHandler = std::move(handler);
}

void SyncController::remoteNotificationReceived(const QVariantMap& userInfo) {
    if (d->remoteNotificationHandler)
        d->remoteNotificationHandler(userInfo);
    else
        syncFromUserInfo(userInfo);
}

void SyncController::setTeamSync(SyncEngineSlot slot) {
    d->teamSync = std::move(slot);
}

void SyncController::setCalendarSync(SyncEngineSlot slot) {
    d->calendarSync = std::move(slot);
}

void SyncController::setup() {
    d->observeEngine(&d->cloudKitSync);
    d->cloudKitSync.addObserver(
        this,
        [this](EventProtocol*, const QVariant&) {
            triggerDelayedSync();
            d->cloudKitSync.removeObserver(this, CloudKitSync::Event::syncActivated);
        },
        CloudKitSync::Event::syncActivated);
    for (SyncEngineSlot* slot : {&d->teamSync, &d->calendarSync}) {
        if (slot->isPluggedIn())
            d->observeEngine(slot->events);
    }
    if (d->activityMonitor)
        QObject::connect(d->activityMonitor, &UserActivityMonitor::didWake, this,
                         [this] { triggerDelayedSync(); });
    QPointer<SyncController> self(this);
    d->saveObserverToken =
        d->dataModel.coreDataCoordinator().addSaveObserver([](ObjectContext*) {},
                                                           [self](const SaveNotification&) {
                                                               MainQueue::async([self] {
                                                                   if (self)
                                                                       self->contextDidSave();
                                                               });
                                                           });
    for (SyncEngineSlot* slot : {&d->teamSync, &d->calendarSync}) {
        if (slot->isPluggedIn() && slot->setup)
            slot->setup();
    }
    d->cloudKitSync.setup();
    d->coordinator.setRemoteChangeHandler([self](const QString& recordName, const QString& changeTag) {
        MainQueue::async([self, recordName, changeTag] {
            if (!self || !self->d->cloudKitSync.isNewRemoteChange(recordName, changeTag))
                return;
            self->remoteNotificationReceived({{QStringLiteral("ck"), 1}});
        });
    });
}

bool SyncController::isAnySyncEnabled() const {
    return Private::slotOn(d->calendarSync) || Private::slotOn(d->teamSync) || d->cloudOn();
}

void SyncController::contextDidSave() {
    if (d->anyEngineSyncing())
        return;
    d->scheduleDelayedSync([this] {
        if (d->cloudKitSync.saveMonitor().hasPendingChanges() || Private::slotPending(d->teamSync))
            syncAll();
    });
}

void SyncController::triggerDelayedSync() {
    d->scheduleDelayedSync([this] { syncAll(); });
}

void SyncController::syncFromUserInfo(const QVariantMap& userInfo, std::function<void()> completion) {
    if (!d->storeLoaded()) {
        if (completion)
            completion();
        return;
    }
    d->waitForChain(std::move(completion));
    const QVariant token = userInfo.value(QStringLiteral("sync_token"));
    if (token.typeId() == QMetaType::QString)
        d->shouldTeamSyncFromPush =
            !d->teamSync.currentSyncToken || token.toString() != d->teamSync.currentSyncToken();
    if (userInfo.contains(QStringLiteral("ck")))
        d->shouldCloudKitSyncFromPush = true;
    d->delayedSyncWorker.stop();
    LOG_TO_FILE(QStringLiteral("shouldTeamSyncFromPush: ") + boolText(d->shouldTeamSyncFromPush) +
                QStringLiteral(" shouldCloudKitSyncFromPush: ") + boolText(d->shouldCloudKitSyncFromPush));
    if (!d->shouldTeamSyncFromPush && !d->shouldCloudKitSyncFromPush)
        return;
    d->scheduleDelayedSync([this] { syncAll(); });
}

void SyncController::syncAll(std::function<void()> completion) {
    if (!d->storeLoaded() || !isAnySyncEnabled()) {
        if (completion)
            completion();
        return;
    }
    const bool syncing = d->anyEngineSyncing();
    LOG_TO_FILE(QStringLiteral("syncStart isSyncing: ") + boolText(syncing));
    performAction(Event::syncStarted);
    d->delayedSyncWorker.stop();
    if (syncing) {
        d->waitForChain(std::move(completion));
        return;
    }
    const auto chain =
        std::make_shared<QList<std::function<void()>>>(std::exchange(d->completionHandlers, {}));
    if (completion)
        chain->append(std::move(completion));
    d->chains.append(chain);
    const bool cloud = d->cloudOn();
    const bool team = Private::slotOn(d->teamSync);
    const bool calendar = Private::slotOn(d->calendarSync);
    LOG_TO_FILE(QStringLiteral("active, c: %1, t: %2, c: %3")
                    .arg(boolText(cloud), boolText(team), boolText(calendar)));
    LOG_TO_FILE(QStringLiteral("local changes c: %1, t: %2, c: %3")
                    .arg(boolText(d->cloudKitSync.saveMonitor().hasPendingChanges()),
                         boolText(Private::slotPending(d->teamSync)),
                         boolText(Private::slotPending(d->calendarSync))));
    QList<std::shared_ptr<Operation>> steps;
    if (cloud) {
        steps.append(std::make_shared<SyncExtensionDataPullOperation>(d->sharedDataCoordinator));
        steps.append(std::make_shared<CloudKitSyncOperation>(d->cloudKitSync));
        d->shouldCloudKitSyncFromPush = false;
    }
    if (team) {
        steps.append(d->teamSync.makeOperation());
        d->shouldTeamSyncFromPush = false;
    }
    if (calendar)
        steps.append(d->calendarSync.makeOperation());
    if (d->cloudOn()) {
        steps.append(std::make_shared<SyncExtensionDataPushOperation>(d->sharedDataCoordinator));
        steps.append(std::make_shared<SyncExtensionDataWidgetRefreshOperation>(d->sharedDataCoordinator));
    }
    if (steps.isEmpty()) {
        d->endOfChain(chain);
        return;
    }
    steps.last()->addKeyObserver(
        [this, chain](Operation& operation, Operation::Key key, Operation::Change change) {
            if (key == Operation::Key::IsFinished && change == Operation::Change::DidChange &&
                operation.isFinished())
                d->endOfChain(chain);
        });
    for (const auto& step : steps)
        d->operationQueue.addOperation(step);
}

void SyncController::forceFullSync() {
    if (d->teamSync.isPluggedIn() && d->teamSync.forceFullSync)
        d->teamSync.forceFullSync();
    d->cloudKitSync.resetAndResync();
    if (d->dataModel.localPreferences().calendarSyncCalendarID() && d->calendarSync.isPluggedIn() &&
        d->calendarSync.forceFullSync)
        d->calendarSync.forceFullSync();
}

void SyncController::cancelAll() {
    if (d->teamSync.isPluggedIn() && d->teamSync.cancel)
        d->teamSync.cancel();
    d->cloudKitSync.setIsSyncing(false);
    d->coordinator.operationQueue().cancelAllOperations();
    d->dataModel.coreDataCoordinator().save();
    d->operationQueue.cancelAllOperations();
    d->completionHandlers.clear();
    for (const Private::Completions& chain : std::as_const(d->chains))
        chain->clear();
    d->chains.clear();
    performAction(Event::syncFinished);
}

int SyncController::pendingStepCount() const {
    return d->operationQueue.operationCount();
}

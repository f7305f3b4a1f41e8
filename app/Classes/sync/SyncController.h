#pragma once

#include "app/Classes/sync/SyncEngineSlot.h"
#include "Plinth/EventProtocol.h"

#include <QtCore/QObject>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>

class CloudKitCoordinator;
class CloudKitSync;
class DataModel;
class SharedDataCoordinatorApp;
class TeamSharing;
class UserActivityMonitor;

// Decides when the program synchronises and runs every kind of sync as one chain on its own
// serial queue: extension data pull and cloud sync while cloud sync is on, team sync while
// logged in to a team, calendar sync while it is on, then extension data push and widget
// reload. Syncs 1.0 s after a save that left unsent changes, after waking and after a
// remote change; callers that arrive while a chain runs share its end. Main thread only.
class SyncController : public QObject, public EventProtocol {
public:
    enum class Event : quint64 {
        syncStarted = 0,
        syncUpdated = 1,
        // Data: none, or the finishing engine's data.
        syncFinished = 2,
    };

    SyncController(CloudKitCoordinator& coordinator, SharedDataCoordinatorApp& sharedDataCoordinator,
                   DataModel& model, UserActivityMonitor* activityMonitor = nullptr);
    ~SyncController() override;

    CloudKitSync& cloudKitSync() const;
    // Moves categories and projects between the local and the team data; each move ends with
    // a sync chain.
    TeamSharing& teamSharing() const;
    // Before setup().
    void setTeamSync(SyncEngineSlot slot);
    void setCalendarSync(SyncEngineSlot slot);

    // Wires the controller to the engines, saves, wake-ups and remote changes; once, after
    // the store has loaded.
    void setup();
    bool isAnySyncEnabled() const;
    void syncAll(std::function<void()> completion = {});
    // Who hears of a change that another machine wrote to the cloud database or another client
    // to the team server, with the push's user info; by default the controller syncs from it.
    void setRemoteNotificationHandler(std::function<void(const QVariantMap& userInfo)> handler);
    // A push: to the handler when there is one, else synced from.
    void remoteNotificationReceived(const QVariantMap& userInfo);
    // A remote notification: "sync_token" for the team server, "ck" for the cloud database.
    void syncFromUserInfo(const QVariantMap& userInfo, std::function<void()> completion = {});
    void contextDidSave();
    void triggerDelayedSync();
    void forceFullSync();
    // Stops all sync work; at termination.
    void cancelAll();

    // Steps queued and not finished yet, for the tests.
    int pendingStepCount() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

#pragma once

#include "platform/clouddb/CloudError.h"
#include "platform/clouddb/CloudServerConfiguration.h"
#include "Plinth/EventProtocol.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class CloudKitCache;
class CloudKitCoordinator;
class CoreDataSaveMonitor;
class CoreDataSyncObjectResolver;
class DataModel;

// Keeps the store in step with the user's private cloud database: decides whether cloud
// sync is on for this machine, collects local changes through its own save monitor, runs
// one synchronisation as a fixed sequence of cloud operations on the coordinator's queue
// (account, zone and subscription once a run, model version, then pull and seed without
// a token, push and pull) and turns every cloud error into a status, an event and what
// happens next. Used on the main thread; events arrive there.
class CloudKitSync : public EventProtocol {
public:
    enum class Event : quint64 {
        syncStarted = 0,
        // Data: the progress, a double from 0 to 1.
        syncUpdated = 1,
        syncFinished = 2,
        syncUnknownModel = 3,
        // Data: the status text, or none.
        syncError = 4,
        syncActivated = 5,
    };

    // The cache lives in `cacheFolder` ("Velt3.cloudkitcache" beside the store unless given).
    CloudKitSync(CloudKitCoordinator& coordinator, DataModel& model, const QString& cacheFolder = {});
    ~CloudKitSync() override;

    DataModel& model() const;
    CloudKitCoordinator& cloudKitCoordinator() const;
    CoreDataSaveMonitor& saveMonitor() const;
    CoreDataSyncObjectResolver& syncObjectResolver() const;
    CloudKitCache& localCache() const;

    bool enabled() const;
    void setEnabled(bool enabled);
    bool isSyncing() const;
    void setIsSyncing(bool syncing);
    bool versionIsCompatible() const;
    bool initialCloudIntegrityCheckDone() const;
    std::optional<CloudError> lastError() const;
    std::optional<QDateTime> lastSyncDate() const;
    // A status for the user, set by errors and an unknown model version.
    std::optional<QString> lastSyncStatus() const;

    // Reads the stored decision; on a machine that never decided, asks whether someone is
    // signed in to the server and switches itself on when so (posting syncActivated).
    void setup();
    // Follows `enabled`: monitoring on, or off with every local sync state forgotten.
    void applyEnabledState();
    void sync(std::function<void()> completion = {});
    // Points the engine at another server or user and starts afresh there: the running sync
    // stops, the cache and its change token are forgotten, so that the next sync fetches
    // what the server holds and sends every object of this machine it lacks. `done` runs
    // on the main thread once no operation can reach the old server any more.
    void switchServer(const CloudServerConfiguration& configuration, std::function<void()> done);
    // Forgets the cache and syncs 0.5 s later.
    void resetAndResync();
    // Switches cloud sync off and deletes the program's zone on the server.
    void eraseCloudData(std::function<void()> completion = {});
    // Whether a change that the zone's watcher saw is one this machine does not hold yet.
    bool isNewRemoteChange(const QString& recordName, const QString& changeTag) const;

    struct Private;

private:
    std::shared_ptr<Private> d;
};

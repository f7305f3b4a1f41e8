#pragma once

#include "Plinth/EventProtocol.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class APIClient;
class CoreDataSaveMonitor;
class DataModel;
class TeamSession;

// The team sync engine. Its operations run one at a time on its serial queue: a sync at a
// time, the full resync after each sign-in (prepare, pull everything, seed what the server
// lacks, send it) and the clean-up after a sign-out. Its save monitor collects the changes
// of team objects; the server's changes are applied through a sync object resolver. Used
// on the main thread.
class TeamSync : public EventProtocol {
public:
    enum class Event : quint64 {
        syncStarted = 0,
        // Data: the progress of the running sync, a double from 0 to 1.
        syncUpdated = 1,
        // Data: 1.0. Posted after every sync, whether it succeeded or not.
        syncFinished = 2,
        // Never posted: a failed sync finishes as any other, with `lastSyncStatus` set.
        syncError = 3,
    };

    // All three outlive the engine. Sign-ins and sign-outs of the client drive the resync
    // and the clean-up.
    TeamSync(DataModel& model, APIClient& apiClient, TeamSession& teamSession);
    ~TeamSync() override;

    // Starts a sync unless one runs; `completion` runs when it finished, at once when one
    // runs already.
    void sync(bool pullOnly, std::function<void()> completion = {});
    // Forgets the client revision and syncs everything afresh; nothing while signed out.
    void resetAndResync();
    // Queues the clean-up of the team data after a sign-out.
    void handleLogout();
    // Cancels the queued and running operations and the client's requests; idle at once.
    void cancelSync();

    APIClient& apiClient() const;
    CoreDataSaveMonitor& saveMonitor() const;
    bool isSyncing() const;
    // The token of the latest sync started, "-" before the first: a push carrying it came
    // from this program's own sync.
    QString currentSyncToken() const;
    // None after a successful sync, the localised reason after a failed one.
    std::optional<QString> lastSyncStatus() const;
    // What the last finished sync sent or received.
    QSet<QString> processedUniqueIDs() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

#pragma once

#include "app/Classes/team/TeamSyncBaseOperation.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>
#include <optional>

class CoreDataSyncObjectResolver;
class TeamSession;

// One team sync: as many rounds of "v1/sync" as it takes to send the pending team changes
// (500 a round) and to receive what the server holds since the session's client revision.
// Each round applies the server's changes, stores the new revision and confirms what went
// out. A change of the member's role wipes the team data and fetches everything again,
// once the changes not yet sent have gone out. Runs on the main thread after its start.
class TeamSyncPushPullOperation final : public TeamSyncBaseOperation {
public:
    // Everything outlives the operation. `pullOnly` sends no local changes.
    TeamSyncPushPullOperation(bool pullOnly, DataModel& model, TeamSession& teamSession, APIClient& apiClient,
                              CoreDataSaveMonitor& saveMonitor,
                              CoreDataSyncObjectResolver& syncObjectResolver);
    ~TeamSyncPushPullOperation() override;

    // Sent with every round of this operation, and of no other.
    QString currentSyncToken() const;
    // Read once the operation finished: none, or the text of the failed round.
    std::optional<QString> lastSyncStatus() const;
    // Unique identifiers sent or received in the confirmed rounds.
    QSet<QString> processedUniqueIDs() const;

    void performOperation() override;

private:
    void sync();
    void didReceive(const APIClient::SyncReply& reply, const Round& round);
    void processSyncData(const APIClient::SyncReply& reply, const Round& round);
    void didApply(const APIClient::SyncReply& reply, const Round& round, bool revisionChanged);
    void finishSync();
    void reloadDataAfterUserRoleChange();
    void reportProgress(double roundProgress);
    std::shared_ptr<TeamSyncPushPullOperation> self();

    struct Private;
    std::unique_ptr<Private> d;
};

#pragma once

#include "app/Classes/team/TeamSyncBaseOperation.h"

class TeamSession;

// Runs before the first sync of a sign-in: when another member signed in on this computer
// before, or the last team sync lies more than 60 days back, it deletes the team data and
// its pending changes so that the sync fetches everything afresh. After a long absence the
// member's own pending changes are sent first; when they cannot be, nothing is deleted.
class TeamSyncPrepareSyncOperation final : public TeamSyncBaseOperation {
public:
    static constexpr double maxAbsenceSeconds = 5184000;

    // Everything outlives the operation.
    TeamSyncPrepareSyncOperation(DataModel& model, TeamSession& teamSession, APIClient& apiClient,
                                 CoreDataSaveMonitor& saveMonitor);

    void performOperation() override;

private:
    void prepareSyncAndCheckUserState();
    void sendPendingChanges(const QString& syncToken);
    void wipe();
    std::shared_ptr<TeamSyncPrepareSyncOperation> self();

    TeamSession& m_teamSession;
    APIClient& m_apiClient;
    CoreDataSaveMonitor& m_saveMonitor;
};

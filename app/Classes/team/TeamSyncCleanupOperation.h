#pragma once

#include "app/Classes/team/TeamSyncBaseOperation.h"

class TeamSession;

// Runs after a sign-out: deletes the team data and forgets its pending changes, and leaves
// the monitor off. Signed in again by then, it does nothing.
class TeamSyncCleanupOperation final : public TeamSyncBaseOperation {
public:
    // Everything outlives the operation.
    TeamSyncCleanupOperation(DataModel& model, TeamSession& teamSession, CoreDataSaveMonitor& saveMonitor);

    void performOperation() override;

private:
    void cleanUp();
    std::shared_ptr<TeamSyncCleanupOperation> self();

    TeamSession& m_teamSession;
    CoreDataSaveMonitor& m_saveMonitor;
};

#pragma once

#include "app/Classes/team/TeamSyncBaseOperation.h"

#include <QtCore/QSet>
#include <QtCore/QString>

// Runs after the first, pull-only sync of a sign-in: marks every live team object that the
// server did not deliver as changed, so that the next sync sends it.
class TeamSyncSeedOperation final : public TeamSyncBaseOperation {
public:
    // `processedUniqueIDs`: what the pull-only sync received. The model and the monitor
    // outlive the operation.
    TeamSyncSeedOperation(QSet<QString> processedUniqueIDs, DataModel& model,
                          CoreDataSaveMonitor& saveMonitor);

    void performOperation() override;

private:
    void syncRemainingItems();

    QSet<QString> m_processedUniqueIDs;
    CoreDataSaveMonitor& m_saveMonitor;
};

#include "app/Classes/sync/TeamSyncSlot.h"

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/TeamSync.h"
#include "app/Classes/team/TeamSyncOperation.h"

SyncEngineSlot makeTeamSyncSlot(TeamSync& teamSync, TeamSession& teamSession) {
    SyncEngineSlot slot;
    slot.events = &teamSync;
    slot.isOn = [&teamSession] { return teamSession.member().has_value(); };
    slot.isSyncing = [&teamSync] { return teamSync.isSyncing(); };
    slot.hasPendingChanges = [&teamSync] { return teamSync.saveMonitor().hasPendingChanges(); };
    slot.makeOperation = [&teamSync] { return std::make_shared<TeamSyncOperation>(teamSync); };
    slot.setup = [&teamSync, &teamSession] {
        teamSync.saveMonitor().setMonitoringEnabled(teamSession.member().has_value());
    };
    slot.cancel = [&teamSync] { teamSync.cancelSync(); };
    slot.forceFullSync = [&teamSync] { teamSync.resetAndResync(); };
    slot.currentSyncToken = [&teamSync] { return teamSync.currentSyncToken(); };
    return slot;
}

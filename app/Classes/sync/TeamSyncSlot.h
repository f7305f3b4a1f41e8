#pragma once

#include "app/Classes/sync/SyncEngineSlot.h"

class TeamSession;
class TeamSync;

// The team engine's place in the sync chain: on while a member is logged in, its step a
// TeamSyncOperation. Both outlive the controller.
SyncEngineSlot makeTeamSyncSlot(TeamSync& teamSync, TeamSession& teamSession);

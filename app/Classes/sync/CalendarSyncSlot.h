#pragma once

#include "app/Classes/sync/SyncEngineSlot.h"

class CalendarSync;
class LocalPreferences;

// The calendar engine's place in the sync chain: on while calendar sync is switched on and a
// calendar is chosen, its step a CalendarSyncOperation. Both outlive the controller.
SyncEngineSlot makeCalendarSyncSlot(CalendarSync& calendarSync, LocalPreferences& preferences);

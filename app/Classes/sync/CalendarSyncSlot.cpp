#include "app/Classes/sync/CalendarSyncSlot.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/calendar/CalendarSync.h"
#include "app/Classes/sync/calendar/CalendarSyncOperation.h"

SyncEngineSlot makeCalendarSyncSlot(CalendarSync& calendarSync, LocalPreferences& preferences) {
    SyncEngineSlot slot;
    slot.events = &calendarSync;
    slot.isOn = [&preferences] {
        return preferences.enableCalendarSync() && preferences.calendarSyncCalendarID().has_value();
    };
    slot.isSyncing = [&calendarSync] { return calendarSync.isSyncing(); };
    slot.hasPendingChanges = [&calendarSync] { return calendarSync.hasPendingChanges(); };
    slot.makeOperation = [&calendarSync] { return std::make_shared<CalendarSyncOperation>(calendarSync); };
    slot.setup = [&calendarSync, &preferences] { calendarSync.setEnabled(preferences.enableCalendarSync()); };
    slot.forceFullSync = [&calendarSync] { calendarSync.startLeechSync(); };
    return slot;
}

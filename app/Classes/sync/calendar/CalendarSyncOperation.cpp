#include "app/Classes/sync/calendar/CalendarSyncOperation.h"

#include "app/Classes/sync/calendar/CalendarSync.h"

#include "platform/dispatch/MainQueue.h"

CalendarSyncOperation::CalendarSyncOperation(CalendarSync& calendarSync) : m_calendarSync(calendarSync) {}

void CalendarSyncOperation::performOperation() {
    MainQueue::async(
        [this, self = shared_from_this()] { m_calendarSync.sync([this, self] { finishOperation(); }); });
}

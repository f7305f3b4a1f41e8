#pragma once

#include "Plinth/AsyncOperation.h"

class CalendarSync;

// The calendar step of the sync chain: runs the calendar sync on the main queue and
// finishes when its last follow-up run is over.
class CalendarSyncOperation final : public AsyncOperation {
public:
    // The engine outlives the operation.
    explicit CalendarSyncOperation(CalendarSync& calendarSync);

    void performOperation() override;

private:
    CalendarSync& m_calendarSync;
};

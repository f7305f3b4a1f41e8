#pragma once

#include "Plinth/EventProtocol.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class CalendarChangeTracker;
class CalendarStore;
class DataModel;

// Mirrors the local user's records that have a start and an end (time entries, trips and
// absences; no fixed-rate items) into the one calendar the user chose, and carries edits of
// their start, end and notes made in the calendar back into the records. An event belongs
// to the record named at the end of its link "velt://time_entry/<uniqueID>". A run takes
// up to 500 pending changes and follows up until none is left; the sync controller runs it
// as a step of its chain. Main thread, except where a call says otherwise.
class CalendarSync : public EventProtocol {
public:
    enum class Event : quint64 {
        // Data: 0.0.
        syncStarted = 0,
        // Data: the progress so far, a double that approaches 1.0.
        syncUpdated = 1,
        // Data: 1.0. After the last follow-up run.
        syncFinished = 2,
        // Switched on or off, access answered, or a calendar chosen.
        calendarStatusChanged = 3,
        calendarCreationError = 4,
        calendarAccessError = 5,
    };

    // The model outlives the engine. Nothing happens until setEnabled().
    explicit CalendarSync(DataModel& model);
    ~CalendarSync() override;

    // Stores the setting; on asks for calendar access and watches the saves once granted,
    // off (or refused) disables the sync.
    void setEnabled(bool enabled);
    // Off, no calendar, nothing pending; this program's events of the last three years are
    // removed from the calendar that was chosen.
    void disable();
    // A calendar identifier, or an account identifier to create the calendar "Velt" in.
    // This program's events leave the calendar chosen so far; a full resync follows.
    void selectCalendar(const QString& identifier);
    // Removes the second and later events of one link, year by year over six years.
    void deduplicateEvents();
    // One run and its follow-ups; `completion` is called once, when they are over or at
    // once when no run starts (no calendar, or a run under way).
    void sync(std::function<void()> completion = {});
    // Marks every record of the wide window (1 January two years back to a year ahead) and
    // runs over that window a second later.
    void startLeechSync();

    // Sync is on, a calendar is chosen and changes wait.
    bool hasPendingChanges() const;
    bool isSyncing() const;
    // The last run found no calendar.
    bool syncAborted() const;
    // The end of the last run that left nothing pending; none after disable() or an abort.
    std::optional<QDateTime> lastSyncDate() const;
    CalendarStore& calendarStore() const;
    // The changes waiting for the next run.
    CalendarChangeTracker& changeTracker() const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};

#pragma once

#include "Plinth/EventProtocol.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

class AlertPresenter;
class ATask;
class ATaskRecord;
class DataModel;
class DockTile;
class QTimer;
class TeamSession;
class UserActivityMonitor;

// Starts, stops and moves timers on tasks. A timer is a running record: a time record of
// the local user without an end. While one runs, the tracker ticks every 30 s and looks
// for an idle period longer than the user's threshold; sleep counts as idle from the
// moment it began. Used on the main thread.
class TimeTracker : public QObject, public EventProtocol {
public:
    enum class Event : quint64 {
        // Data: the record started (ManagedObject*).
        started = 0,
        // Data: the record stopped and kept.
        stopped = 1,
        tick = 2,
        timeoutDetected = 3,
        // Data: the record whose note the user may write now.
        showNotePopup = 4,
        timeoutCleared = 5,
        // A team task started while nobody is signed in to the team.
        startedNotLoggedIn = 6,
    };

    // Holds all of them for its life. The tick timer first runs after one of the data
    // model's events that rebuild it.
    TimeTracker(DataModel& model, TeamSession& teamSession, UserActivityMonitor& activity, DockTile& dockTile,
                AlertPresenter& alerts);
    ~TimeTracker() override;

    // The running record, new or continued; none for a task with sub-tasks, a mileage
    // task (the user is told why) or a fixed-rate task. Saves after 1.0 s.
    ATaskRecord* start(ATask* task);
    // Moves the start of the task's running record; nothing is saved.
    void adjustStart(ATask* task, double seconds);
    // Ends the task's running record at `date`; a record shorter than the synced minimum
    // is deleted instead.
    void stop(ATask* task, const QDateTime& date);
    void stopAll(const QDateTime& date);
    // Lets a time record of the local user that was made or reopened without an end (by a
    // script) run as a started timer: the other timer of its task stops, and every other one
    // when only one may run; the start is announced and saved after 1.0 s.
    void run(ATaskRecord* record);
    // Lets a running record of the local user whose end a script set count as a stopped timer:
    // the stop is announced and saved after 1.0 s. Unlike a Stop it keeps a record shorter than
    // the minimum length, as the script gave it its times.
    void ended(ATaskRecord* record);

    // The local user's records that start today, by start, end and outline place.
    QList<ATaskRecord*> todaysRecords() const;
    // Seconds tracked today: finished time entries rounded by their task's rule, running
    // ones and trips as they stand.
    double trackedTimeToday() const;

    // Brings the tick timer, the idle threshold, the timers of completed tasks, a pending
    // timeout and the dock badge in line with the data.
    void updateTimer();
    void tick();
    void timerTick();
    void markSleep();
    void willStartSleeping();
    void didWakeFromSleep();

    std::optional<QDateTime> workspaceSleepDate() const;
    QDateTime lastInputDate() const;
    // Seconds of idleness that make a timeout; the largest 64-bit integer when detection is off.
    double idleTime() const;
    // The start of an idle period the user has not answered yet.
    std::optional<QDateTime> timeoutDetectedAt() const;
    // The first running record's identifier when the timeout was found; empty for none.
    QString timeoutRecordID() const;
    // The user has answered the timeout; nobody is told.
    void clearTimeout();
    // The 30-second tick timer; null while no timer runs.
    const QTimer* timer() const;

private:
    void announceStart(ATaskRecord* record);
    void announceStop(ATaskRecord* record);
    void stopRecord(ATaskRecord* record, const QDateTime& date);

    struct Private;
    std::unique_ptr<Private> d;
};

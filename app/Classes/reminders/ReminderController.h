#pragma once

#include "platform/notify/NotificationRecords.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class AData;
class DataModel;
class EventProtocol;
class TimeTracker;

// The reminders of the main application: due dates, planned time and budgets running out
// while a timer runs, and the working day (start, stop, unbooked time, a break, lunch). It
// never updates one reminder alone: each rebuild takes back every request the previous
// rebuild scheduled and schedules all kinds anew from the data, the running timers and the
// per-device settings. Rebuilds follow timer starts and stops by themselves; the shell and
// the sync ask for others with `requestRebuild`. Used on the main thread; created once and
// kept for the life of the process.
class ReminderController : public QObject {
public:
    // Asks the desktop how the program may notify; answers on the main thread.
    using NotificationSettingsSource = std::function<void(std::function<void(const NotificationSettings&)>)>;

    // Holds both for its life and takes back every pending notification of the program. Without
    // a source the notification centre is asked.
    ReminderController(DataModel& model, TimeTracker& timeTracker,
                       NotificationSettingsSource notificationSettings = {});
    ~ReminderController() override;

    // A rebuild 0.5 s from now; a burst of requests gives one rebuild after the last.
    void requestRebuild();
    // Rebuilds at once when the program may notify; `completion` runs on the main thread
    // afterwards, also when it may not. From any thread.
    void updateReminders(std::function<void()> completion = {});
    // The identifiers of the requests the last rebuild scheduled, those whose date had
    // passed included, in scheduling order.
    QStringList pendingIdentifiers() const;

    // Seven sample notifications, 5 to 11 s from now, one of each working-day kind and two of
    // the plan kinds; no rebuild takes them back.
    static void spawnDebugReminders();

private:
    void handleTimerStarted(EventProtocol* sender, const QVariant& data);
    void handleTimerStopped(EventProtocol* sender, const QVariant& data);
    void internalUpdateReminders();

    void updateDeadlineReminders();
    void scheduleDeadlineReminders(AData* item);
    void updateTimeAndBudgetWarnings();
    void scheduleTimeWarning(AData* item);
    void scheduleBudgetWarning(AData* item);

    void updateStartTrackingReminders();
    void updateStopTrackingReminder();
    void updateUnbookedTimeReminder();
    void updateTakeBreakReminder();
    void updateLunchBreakReminder();

    struct Private;
    std::unique_ptr<Private> d;
};

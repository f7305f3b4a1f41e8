#pragma once

#include "app/SharedClasses/GroupStorageAction.h"
#include "app/SharedClasses/MenubarStatusItemData.h"
#include "app/SharedClasses/MenuEntry.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class ApplicationControl;
class ATask;
class DataModel;
class InterAppCommBridge;
class TimeTracker;
class UserActivityMonitor;

// The main application's side of the menu-bar helper. While the per-device setting wants
// the helper (anything but "Dock only"), it keeps the helper running, performs each request
// the helper leaves in the group suite, and answers after every request, every change of
// tasks, projects, records and preferences, every tick and every wake: the display
// settings, the next action and the status-item data, then `updatedHelper`. Used on the main
// thread; created once and kept for the life of the process.
class MenubarManager : public QObject {
public:
    // Holds all of them for its life. Connects nothing yet: the first `preferencesChanged`
    // of the data model does.
    MenubarManager(DataModel& model, TimeTracker& timeTracker, UserActivityMonitor& activity,
                   ApplicationControl& application);
    ~MenubarManager() override;

    // Present exactly while connected to the helper. The hot key that opens the helper's
    // menu writes through it.
    InterAppCommBridge* interAppCommBridge() const;

    // Connects or disconnects by the setting, then answers.
    void refreshHelperState();
    // Observes the data, the tracker, wake-ups and the helper's requests, writes the debug-log
    // switch to the suite and starts the helper.
    void connectHelper();
    // Tells the helper to quit and stops observing; the preferences stay observed.
    void disconnectHelper();
    // Performs the helper's pending request once and writes the answer; nothing while
    // disconnected.
    void updateHelperData();
    void didWakeFromSleep();

    // Today's figures of the local user, the running timers and the display settings.
    MenubarStatusItemData makeStatusItemData();
    // The helper's menu: the recently used tasks, or the open tasks that match the search
    // text; running tasks first, under project titles, with their timer controls.
    QList<MenuEntry> buildMenuEntries(const QString& searchTerm);
    // The icon of a task's row, by kind, running state and its own project's tracking mode.
    static QString menuIconName(ATask* task);

    void showMainWindow();
    // Terminates 0.1 s later, after the answer has gone out; a second request restarts the wait.
    void quitApplication();
    // Unknown task identifiers are ignored. Timers change inside one undo group.
    void stopTimer(const QString& taskID, double delta);
    // A task whose timer runs already is left as it is.
    void startTimer(const QString& taskID);
    // Moves the start of the task's running timer by `delta`, or with 0 to the end of the
    // day's latest other time entry; never later than now. Nothing is saved.
    void adjustTimer(const QString& taskID, double delta);

private:
    void writeHelperData(const GroupStorageAction& received, const GroupStorageAction& next);
    void writeMenuEntries();
    ATask* task(const QString& taskID) const;

    struct Private;
    std::unique_ptr<Private> d;
};

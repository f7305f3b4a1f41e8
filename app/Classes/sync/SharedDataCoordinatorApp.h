#pragma once

#include "app/Classes/model/WorkingTimesModel.h"
#include "app/SharedClasses/SharedDataCoordinator.h"

#include <functional>
#include <optional>

class DataModel;
class TimeTracker;

// The main application's side of the shared record: pulls it at the start of every sync
// chain (so that the resolver can apply its pending timers), regenerates it from the store
// at the end and saves it only when what the widget shows changed, then has the widgets
// reload. Main thread only.
class SharedDataCoordinatorApp : public SharedDataCoordinator {
public:
    SharedDataCoordinatorApp(CloudKitCoordinator& cloudKitCoordinator, DataModel& model,
                             TimeTracker* timeTracker, UserDefaults defaults = UserDefaults::standard());

    bool hasOutgoingChanges() const { return m_hasOutgoingChanges; }
    const std::optional<SharedDataRecord>& oldData() const { return m_oldData; }
    // What reloads the widgets' timelines; the widget program plugs in here.
    void setWidgetReloader(std::function<void()> reloader) { m_widgetReloader = std::move(reloader); }

    // Both call their completion exactly once; at once while the store is not loaded.
    void pullDataFromExtensions(std::function<void()> completion = {});
    void pushDataToExtensions(std::function<void()> completion = {});
    void reloadExtensions();
    // Replaces `data` with a record made from the store now.
    void generateData();
    // Writes a record made from the store now into the local copy, which the widgets read
    // while cloud sync is off, and has them reload when it changed. `data` and the push's
    // change test stay as they are.
    void publishLocally();

private:
    bool storeLoaded() const;
    SharedDataRecord makeData();

    DataModel& m_model;
    WorkingTimesModel m_workingTimes;
    TimeTracker* m_timerTracker;
    bool m_hasOutgoingChanges = false;
    std::optional<SharedDataRecord> m_oldData;
    std::function<void()> m_widgetReloader;
};

#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

class DataModel;
class TimeTracker;
class World;

// The widget's timer button: starts or stops a timer without waiting for anything else,
// saves at once and runs the syncs, so that the widget shows the new state.
class TimerActivityWidgetIntent {
public:
    static QString title() { return QStringLiteral("TimerActivityToggleTimer"); }

    explicit TimerActivityWidgetIntent(std::optional<QString> taskID = std::nullopt)
        : m_taskID(std::move(taskID)) {}
    const std::optional<QString>& taskID() const { return m_taskID; }

    // Toggles, saves, syncs and then calls `completion` on the main thread. A store that has
    // not loaded yet is loaded first.
    void perform(World& world, std::function<void()> completion) const;

    // With no timer running: starts the task's timer, or the timer of the task tracked last
    // within 30 days when the task is unknown. With timers running: stops the task's timer,
    // or all of them when the task is unknown.
    static void toggle(DataModel& model, TimeTracker& tracker, const std::optional<QString>& taskID);

private:
    std::optional<QString> m_taskID;
};

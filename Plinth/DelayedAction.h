#pragma once

#include <functional>
#include <memory>

// Trailing debounce on the main thread's event loop: an action handed to `run` runs once,
// `delay` seconds later; a new `run` before then replaces it and restarts the wait.
// Destroying a DelayedAction does not cancel a pending action.
class DelayedAction {
public:
    explicit DelayedAction(double delaySeconds);
    DelayedAction(const DelayedAction&) = delete;
    DelayedAction& operator=(const DelayedAction&) = delete;

    double delay() const { return m_delay; }
    bool isPending() const;

    void run(std::function<void()> action);
    void cancel();
    // Runs the pending action now instead of at its time; nothing when none is pending.
    void runNow();

    struct WorkItem;

private:
    std::shared_ptr<WorkItem> m_waitWorkItem;
    std::shared_ptr<bool> m_alive;
    const double m_delay;
};

#include "Plinth/DelayedAction.h"

#include "platform/dispatch/MainQueue.h"

#include <atomic>
#include <cmath>
#include <utility>

struct DelayedAction::WorkItem {
    std::function<void()> action;
    std::atomic<bool> cancelled{false};
};

DelayedAction::DelayedAction(double delaySeconds)
    : m_alive(std::make_shared<bool>(true)), m_delay(delaySeconds) {}

bool DelayedAction::isPending() const {
    return m_waitWorkItem != nullptr;
}

void DelayedAction::run(std::function<void()> action) {
    cancel();
    auto item = std::make_shared<WorkItem>();
    item->action = std::move(action);
    std::weak_ptr<bool> owner = m_alive;
    const int ms = std::isfinite(m_delay) && m_delay > 0 ? int(std::llround(m_delay * 1000.0)) : 0;
    MainQueue::asyncAfter(ms, [item, owner, this] {
        if (item->cancelled)
            return;
        item->action();
        // The owner may have gone while the action ran or before; only a live owner forgets it.
        if (owner.lock() && m_waitWorkItem == item)
            m_waitWorkItem.reset();
    });
    m_waitWorkItem = std::move(item);
}

void DelayedAction::cancel() {
    if (m_waitWorkItem)
        m_waitWorkItem->cancelled = true;
    m_waitWorkItem.reset();
}

void DelayedAction::runNow() {
    const std::shared_ptr<WorkItem> item = std::exchange(m_waitWorkItem, nullptr);
    if (!item)
        return;
    item->cancelled = true;
    item->action();
}

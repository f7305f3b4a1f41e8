#include "Plinth/Calendar/ChangeSubscriptions.h"

#include "platform/calendar/CalendarChangeWatcher.h"
#include "platform/dispatch/MainQueue.h"
#include "Plinth/DelayedAction.h"

#include <QtCore/QObject>

struct ChangeSubscriptions::Subscription {
    CalendarChangeWatcher watcher;
    DelayedAction debounce;
    std::function<void()> handler;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Subscription(const QString& root, double delay, std::function<void()> h)
        : watcher(root), debounce(delay), handler(std::move(h)) {
        QObject::connect(&watcher, &CalendarChangeWatcher::changed, &watcher, [this] {
            std::weak_ptr<bool> live = alive;
            auto call = handler;
            debounce.run([live, call] {
                MainQueue::async([live, call] {
                    if (live.lock() && call)
                        call();
                });
            });
        });
    }
    ~Subscription() { debounce.cancel(); }
};

ChangeSubscriptions::ChangeSubscriptions() = default;

ChangeSubscriptions::~ChangeSubscriptions() {
    cancelAll();
}

void ChangeSubscriptions::add(const QString& rootFolder, double delay, std::function<void()> handler) {
    m_subscriptions.push_back(std::make_unique<Subscription>(rootFolder, delay, std::move(handler)));
}

void ChangeSubscriptions::cancelAll() {
    m_subscriptions.clear();
}

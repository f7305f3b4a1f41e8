#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

// The change observations of one store: each watches the calendar root and calls its handler
// on the main thread once its delay has passed without a further change. Main thread only.
class ChangeSubscriptions {
public:
    ChangeSubscriptions();
    ~ChangeSubscriptions();
    ChangeSubscriptions(const ChangeSubscriptions&) = delete;
    ChangeSubscriptions& operator=(const ChangeSubscriptions&) = delete;

    void add(const QString& rootFolder, double delay, std::function<void()> handler);
    void cancelAll();

    struct Subscription;

private:
    std::vector<std::unique_ptr<Subscription>> m_subscriptions;
};

#pragma once

#include <QtCore/QObject>

#include <optional>

// How long the user has left keyboard and mouse alone, and when the machine goes to sleep
// and wakes up again.
class UserActivityMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Seconds since the last key press or pointer movement; none when nothing can tell.
    virtual std::optional<double> secondsSinceLastInput() = 0;

Q_SIGNALS:
    void willSleep();
    void didWake();
};

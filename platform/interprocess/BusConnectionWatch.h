#pragma once

#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>

#include <functional>

// Tells once that a connection to a bus is lost: the bus daemon ended, or dropped the
// connection. Qt never connects it again, so the names and objects the process had there are
// gone for good. Reported on the event loop of the thread that made the watch.
class BusConnectionWatch : public QObject {
    Q_OBJECT
public:
    BusConnectionWatch(const QDBusConnection& bus, std::function<void()> lost);
    ~BusConnectionWatch() override;

private Q_SLOTS:
    void disconnected();

private:
    QDBusConnection m_bus;
    std::function<void()> m_lost;
};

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

    // libdbus aborts the process when a call fails its argument checks, and the calls QtDBus
    // still makes on a connection the bus has just dropped do: a process that ends on the loss
    // in its own way calls this first thing in main(), before any connection exists. A
    // setting of the user's own is kept.
    static void keepFailedChecksFromAborting();

private Q_SLOTS:
    void disconnected();

private:
    QDBusConnection m_bus;
    std::function<void()> m_lost;
};

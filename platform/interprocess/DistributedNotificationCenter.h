#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>

// Notifications between the program's own processes: signals without arguments on one path
// and interface of a session bus, one signal member per notification. Every process owns a
// well-known bus name; an observer names the process it listens to, and only signals sent
// by the current owner of that name reach it.
class DistributedNotificationCenter {
public:
    DistributedNotificationCenter(const QDBusConnection& bus, QString path, QString interface);

    // Sent to every observer on the bus; nothing happens when nobody listens.
    void post(const QString& member) const;
    // `handler` runs on the calling thread's event loop each time the owner of `sender`
    // posts `member`, until the returned observer is destroyed.
    std::unique_ptr<QObject> addObserver(const QString& member, const QString& sender,
                                         std::function<void()> handler) const;

private:
    QDBusConnection m_bus;
    QString m_path;
    QString m_interface;
};

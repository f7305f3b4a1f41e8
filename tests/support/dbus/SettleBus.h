#pragma once

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

// Returns once every signal sent so far on `from` has reached `to` and its handlers on this
// thread have run: the bus keeps the order of one sender's messages, and a call answered
// after them on each connection comes back only behind them.
inline void settleBus(const QDBusConnection& from, const QDBusConnection& to) {
    for (const QDBusConnection& bus : {from, to})
        bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    QCoreApplication::processEvents();
}

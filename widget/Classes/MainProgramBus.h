#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>

// What the widgets ask of the main program on the session bus. They never write the shared
// record themselves: a button only asks the program to toggle a task's timer, and the bus
// starts the program when it is not running.
class MainProgramBus {
public:
    // The program answers its intents under its own name, which the bus can start it by.
    static QString intentsService();
    static QString intentsPath() { return QStringLiteral("/example/velt/Velt3/Intents"); }
    static QString intentsInterface() { return QStringLiteral("example.velt.Velt3.Intents"); }

    explicit MainProgramBus(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // Sends the toggle without waiting for its answer, which comes once the program has saved
    // and synced; false when the bus refused the message.
    bool toggleTimer(const QString& taskID) const;
    // Opens a command link in the program.
    bool open(const QUrl& url) const;

private:
    QDBusConnection m_bus;
};

#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>

class BusConnectionWatch;

// Keeps the program to one process per desktop session. The first start owns the
// program's name on the session bus and answers there; a later start hands its command
// URLs to it (or asks it to come to the front) and ends. The name lasts as long as the
// connection: once that is lost, the running process is told.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.velt.Velt3.Application")
public:
    static QString objectPath() { return QStringLiteral("/example/velt/Velt3"); }
    static QString interfaceName() { return QStringLiteral("example.velt.Velt3.Application"); }

    SingleInstance(QDBusConnection bus, QString serviceName);
    ~SingleInstance() override;

    // Takes the name and answers on it; false when another process holds it (or there is no bus).
    bool registerInstance();
    // Gives the running process each argument that is no option as a URL and the hot-key
    // command of --hotkey NAME, or without either asks it to show its window. False when it
    // does not answer.
    bool handOver(const QStringList& arguments);

    // What the running process does for a later start, and for a request to quit.
    std::function<void(const QString& url)> openHandler;
    std::function<void()> activateHandler;
    // The hot key of that name was pressed, as far as the program is concerned.
    std::function<void(const QString& name)> hotkeyHandler;
    std::function<void()> quitHandler;
    // What the running process does once its connection to the bus is lost: the name has gone
    // with it, and a later start no longer finds this process.
    std::function<void()> lostHandler;

    // The arguments of a start that are command URLs, in order.
    static QStringList urls(const QStringList& arguments);

public Q_SLOTS:
    Q_SCRIPTABLE void Open(const QString& url);
    Q_SCRIPTABLE void Activate();
    Q_SCRIPTABLE void PressHotkey(const QString& name);
    Q_SCRIPTABLE void Quit();

private:
    QDBusConnection m_bus;
    QString m_serviceName;
    bool m_registered = false;
    std::unique_ptr<BusConnectionWatch> m_connectionWatch;
};

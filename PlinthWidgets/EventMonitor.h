#pragma once

#include <QtCore/QEvent>
#include <QtCore/QSet>

#include <functional>
#include <memory>

// Watches the application's own events of some types before they reach their receivers.
// The handler answers whether to let the event pass (true) or to swallow it (false).
// Events of other applications cannot be seen on Linux desktops; a window that must close
// on a click outside is a Qt::Popup, which closes itself.
class EventMonitor {
public:
    using Handler = std::function<bool(QObject* receiver, QEvent* event)>;

    explicit EventMonitor(QSet<QEvent::Type> mask);
    ~EventMonitor();
    EventMonitor(const EventMonitor&) = delete;
    EventMonitor& operator=(const EventMonitor&) = delete;

    // Installs the monitor, replacing one already installed.
    void startLocal(Handler handler);
    // Removes the monitor, if one is installed.
    void stop();
    bool isInstalled() const { return m_monitor != nullptr; }

private:
    class Filter;
    QSet<QEvent::Type> m_mask;
    std::unique_ptr<Filter> m_monitor;
};

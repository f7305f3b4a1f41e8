#pragma once

#include <QtCore/QByteArray>

#include <optional>

struct _XDisplay;

// The idle time that an X server's screen-saver extension counts for its display.
class X11IdleTime {
public:
    // An empty display name reads nothing; the connection opens on the first read.
    explicit X11IdleTime(const QByteArray& displayName);
    ~X11IdleTime();
    X11IdleTime(const X11IdleTime&) = delete;
    X11IdleTime& operator=(const X11IdleTime&) = delete;

    // None without the server or its extension.
    std::optional<double> seconds();

private:
    QByteArray m_displayName;
    _XDisplay* m_display = nullptr;
    bool m_opened = false;
};

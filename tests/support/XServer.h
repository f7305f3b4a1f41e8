#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <utility>

struct xcb_connection_t;

// Xvfb on a display of its own, and a client connection to it that looks at the screen.
class XServer {
public:
    explicit XServer(const QString& screen = QStringLiteral("1280x800x24"));
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    QByteArray display() const { return m_display; }
    bool isRunning() const;
    xcb_connection_t* connection() const { return m_connection; }

    // The names (_NET_WM_NAME) of the top-level windows on screen, with their frames.
    QList<std::pair<QString, QRect>> viewableWindows() const;
    // Gives the input focus to the first top-level window on screen whose name starts with
    // `prefix`; false when there is none.
    bool focusWindow(const QString& prefix) const;
    // What the screen shows inside `frame`.
    QImage screenshot(const QRect& frame) const;

private:
    struct TopLevel {
        quint32 window;
        QString name;
        QRect frame;
    };
    QList<TopLevel> topLevels() const;

    QProcess m_process;
    QByteArray m_display;
    xcb_connection_t* m_connection = nullptr;
};

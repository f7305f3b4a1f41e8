#pragma once

#include <QtCore/QObject>

#include <functional>

class QTimer;
class QWidget;

// Calls a handler on the main thread once per refresh of the screen that shows the window
// (the primary screen when it shows none), for animations driven frame by frame. Without
// a screen it stays stopped; a later start tries again.
class DisplayLinkScheduler : public QObject {
    Q_OBJECT
public:
    explicit DisplayLinkScheduler(QWidget* window = nullptr);

    std::function<void()> updateHandler;

    // True starts it when it is stopped, false stops it; repeated calls change nothing.
    void setRunning(bool running);
    bool isRunning() const { return m_displayLink != nullptr; }
    // The interval between two calls while running.
    int intervalMilliseconds() const;

private:
    void startDisplayLink();

    QWidget* m_window;
    QTimer* m_displayLink = nullptr;
};

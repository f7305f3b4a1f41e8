#include "PlinthWidgets/DisplayLinkScheduler.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <cmath>

DisplayLinkScheduler::DisplayLinkScheduler(QWidget* window) : QObject(window), m_window(window) {}

void DisplayLinkScheduler::setRunning(bool running) {
    if (running && !m_displayLink) {
        startDisplayLink();
    } else if (!running && m_displayLink) {
        delete m_displayLink;
        m_displayLink = nullptr;
    }
}

int DisplayLinkScheduler::intervalMilliseconds() const {
    return m_displayLink ? m_displayLink->interval() : 0;
}

void DisplayLinkScheduler::startDisplayLink() {
    QScreen* screen = m_window && m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen || screen->refreshRate() <= 0)
        return;
    // The timer belongs to the scheduler, so no tick reaches a scheduler that is gone.
    m_displayLink = new QTimer(this);
    m_displayLink->setTimerType(Qt::PreciseTimer);
    m_displayLink->setInterval(std::max(1, int(std::lround(1000.0 / screen->refreshRate()))));
    connect(m_displayLink, &QTimer::timeout, this, [this] {
        if (updateHandler)
            updateHandler();
    });
    m_displayLink->start();
}

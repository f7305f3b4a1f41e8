#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <algorithm>

// The longest time the main thread kept from its events while measuring: the longest gap
// between the ticks of a 1 ms timer, across every measuring so far. The first slice starts
// with `start`, so the work right after it counts.
class MainThreadSlices {
public:
    MainThreadSlices() {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, double(m_sinceTick.nsecsElapsed()) / 1e6);
            m_sinceTick.restart();
        });
    }

    void start() {
        m_sinceTick.start();
        m_ticks.start();
    }
    void stop() { m_ticks.stop(); }
    double longestMs() const { return m_longest; }

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

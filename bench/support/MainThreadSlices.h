#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <algorithm>
#include <ctime>

// The longest time the main thread kept from its events while measuring: the longest gap
// between the ticks of a 1 ms timer, across every measuring so far. The first slice starts
// with `start`, so the work right after it counts. Beside it, the most processor time the
// main thread used within one gap: a gap longer than that time is the machine's, the main
// thread waiting for a processor, a lock or a late timer, not work of the program.
class MainThreadSlices {
public:
    MainThreadSlices() {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, double(m_sinceTick.nsecsElapsed()) / 1e6);
            m_sinceTick.restart();
            const double processorMs = threadProcessorMs();
            m_longestProcessor = std::max(m_longestProcessor, processorMs - m_processorAtTick);
            m_processorAtTick = processorMs;
        });
    }

    void start() {
        m_sinceTick.start();
        m_processorAtTick = threadProcessorMs();
        m_ticks.start();
    }
    void stop() { m_ticks.stop(); }
    double longestMs() const { return m_longest; }
    double longestProcessorMs() const { return m_longestProcessor; }

private:
    static double threadProcessorMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
    double m_processorAtTick = 0;
    double m_longestProcessor = 0;
};

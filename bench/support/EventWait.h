#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

// Runs the main thread's events until `done` holds, sleeping while none come. The overload of
// processEvents with a time limit never sleeps: a loop around it keeps a core busy and slows
// the very work it waits for. The timer makes sure `done` is looked at now and then, also when
// it turns true without an event.
template <typename Done> void runEventsUntil(Done done) {
    QTimer tick;
    tick.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

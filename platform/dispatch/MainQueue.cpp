#include "platform/dispatch/MainQueue.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>

namespace MainQueue {

bool isMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// A background task may still finish while the application object goes away; its main-thread
// half is dropped then, as nothing could run it.
void async(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT_X(app || QCoreApplication::closingDown(), "MainQueue::async", "needs an application object");
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

void asyncAfter(int ms, std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT_X(app || QCoreApplication::closingDown(), "MainQueue::asyncAfter",
               "needs an application object");
    if (!app)
        return;
    auto start = [app, ms, task = std::move(task)]() mutable {
        QTimer::singleShot(ms, Qt::PreciseTimer, app, std::move(task));
    };
    // A timer must be started by the thread it belongs to.
    if (isMainThread())
        start();
    else
        QMetaObject::invokeMethod(app, std::move(start), Qt::QueuedConnection);
}

} // namespace MainQueue

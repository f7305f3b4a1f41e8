#include "platform/dispatch/ThreadArenas.h"

#include "platform/dispatch/WorkerPool.h"

#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <malloc.h>

void limitThreadArenas() {
    mallopt(M_ARENA_MAX, 8);
}

void trimFreedPagesPeriodically(QObject* context, std::chrono::milliseconds interval) {
    auto* timer = new QTimer(context);
    timer->setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(timer, &QTimer::timeout, context, [] { workerPool().start([] { malloc_trim(0); }); });
    timer->start(interval);
}

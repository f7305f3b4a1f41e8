#include "platform/dispatch/WorkerPool.h"

#include <QtCore/QThread>
#include <QtCore/QThreadPool>

QThreadPool& workerPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(64, QThread::idealThreadCount() * 4));
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}

#include "app/SharedClasses/CloudKitCoordinator.h"

#include "platform/clouddb/CloudDatabase.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"
#include "Plinth/Clock.h"

#include <QtCore/QCoreApplication>

#include <mutex>

const QString CloudKitCoordinator::cloudKitContainerIdentifier =
    QStringLiteral("iCloud.example.velt.Velt3.Sync");

struct CloudKitCoordinator::Private {
    mutable std::mutex mutex;
    std::unique_ptr<CloudDatabase> container;
    OperationQueue operationQueue{QStringLiteral("CloudKitCoordinator")};
    QDateTime rateLimitedUntil = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).addYears(-100);
    std::function<void(const QString&, const QString&)> remoteChangeHandler;
    bool registered = false;
};

CloudKitCoordinator::CloudKitCoordinator() : d(std::make_unique<Private>()) {
    d->operationQueue.setMaxConcurrentOperationCount(1);
}

CloudKitCoordinator::~CloudKitCoordinator() {
    cancelAndWait(d->operationQueue);
}

void CloudKitCoordinator::cancelAndWait(OperationQueue& queue) {
    queue.cancelAllOperations();
    if (!MainQueue::isMainThread()) {
        queue.waitUntilAllOperationsAreFinished();
        return;
    }
    while (queue.operationCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

CloudDatabase& CloudKitCoordinator::container() {
    std::lock_guard lock(d->mutex);
    if (!d->container) {
        d->container = std::make_unique<CloudDatabase>();
        d->container->setRequestTimeout(int(requestTimeout * 1000));
    }
    return *d->container;
}

OperationQueue& CloudKitCoordinator::operationQueue() {
    return d->operationQueue;
}

QDateTime CloudKitCoordinator::requestsRateLimitedUntil() const {
    std::lock_guard lock(d->mutex);
    return d->rateLimitedUntil;
}

void CloudKitCoordinator::setRequestsRateLimitedUntil(const QDateTime& until) {
    std::lock_guard lock(d->mutex);
    d->rateLimitedUntil = until;
}

bool CloudKitCoordinator::isRateLimited() const {
    return requestsRateLimitedUntil() > Clock::now();
}

bool CloudKitCoordinator::wasRateLimitedRecently() const {
    return requestsRateLimitedUntil() > Clock::now().addSecs(-900);
}

void CloudKitCoordinator::setRemoteChangeHandler(
    std::function<void(const QString& recordName, const QString& changeTag)> handler) {
    std::lock_guard lock(d->mutex);
    d->remoteChangeHandler = std::move(handler);
}

void CloudKitCoordinator::registerForRemoteNotificationsOnce() {
    {
        std::lock_guard lock(d->mutex);
        if (d->registered)
            return;
        d->registered = true;
    }
    container().startWatching([this](const QString& recordName, const QString& changeTag) {
        std::function<void(const QString&, const QString&)> handler;
        {
            std::lock_guard lock(d->mutex);
            handler = d->remoteChangeHandler;
        }
        if (handler)
            handler(recordName, changeTag);
    });
}

#include "app/Classes/sync/CloudKitSyncOperation.h"

#include "app/Classes/sync/CloudKitSync.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"

void CloudKitSyncOperation::performOperation() {
    auto self = shared_from_this();
    MainQueue::async([this, self] { m_cloudKitSync.sync([this, self] { finishOperation(); }); });
}

void CloudKitSyncOperation::cancel() {
    AsyncOperation::cancel();
    m_cloudKitSync.setIsSyncing(false);
    m_cloudKitSync.cloudKitCoordinator().operationQueue().cancelAllOperations();
}

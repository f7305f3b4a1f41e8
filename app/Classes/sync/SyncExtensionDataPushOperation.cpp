#include "app/Classes/sync/SyncExtensionDataPushOperation.h"

#include "app/Classes/sync/SharedDataCoordinatorApp.h"
#include "platform/dispatch/MainQueue.h"

void SyncExtensionDataPushOperation::performOperation() {
    auto self = shared_from_this();
    MainQueue::async(
        [this, self] { m_coordinator.pushDataToExtensions([this, self] { finishOperation(); }); });
}

#include "app/Classes/sync/SyncExtensionDataPullOperation.h"

#include "app/Classes/sync/SharedDataCoordinatorApp.h"
#include "platform/dispatch/MainQueue.h"

void SyncExtensionDataPullOperation::performOperation() {
    auto self = shared_from_this();
    MainQueue::async(
        [this, self] { m_coordinator.pullDataFromExtensions([this, self] { finishOperation(); }); });
}

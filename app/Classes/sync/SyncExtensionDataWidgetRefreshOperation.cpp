#include "app/Classes/sync/SyncExtensionDataWidgetRefreshOperation.h"

#include "app/Classes/sync/SharedDataCoordinatorApp.h"
#include "platform/dispatch/MainQueue.h"
#include "Plinth/Logger.h"

void SyncExtensionDataWidgetRefreshOperation::performOperation() {
    auto self = shared_from_this();
    MainQueue::async([this, self] {
        if (m_coordinator.hasOutgoingChanges()) {
            LOG_TO_FILE(QStringLiteral("Reloading widgets"));
            m_coordinator.reloadExtensions();
        }
        finishOperation();
    });
}

#include "app/Classes/sync/CloudKitClearCacheOperation.h"

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/sync/CloudKitCache.h"
#include "Plinth/Logger.h"

CloudKitClearCacheOperation::CloudKitClearCacheOperation(CloudKitCoordinator& coordinator,
                                                         CloudKitCache& localCache,
                                                         CoreDataSaveMonitor& saveMonitor)
    : CloudKitBaseOperation(coordinator), m_localCache(localCache), m_saveMonitor(saveMonitor) {}

void CloudKitClearCacheOperation::performOperation() {
    LOG_TO_FILE(QStringLiteral("Clear cache operation."));
    m_localCache.clear();
    m_saveMonitor.setMonitoringEnabled(false);
    m_saveMonitor.clear();
    finishOperation();
}

#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"

class CloudKitCache;
class CoreDataSaveMonitor;

// Forgets all local sync state: the cache's token and system fields, and the save
// monitor's pending changes, with its monitoring off. Never fails.
class CloudKitClearCacheOperation : public CloudKitBaseOperation {
public:
    CloudKitClearCacheOperation(CloudKitCoordinator& coordinator, CloudKitCache& localCache,
                                CoreDataSaveMonitor& saveMonitor);
    void performOperation() override;

private:
    CloudKitCache& m_localCache;
    CoreDataSaveMonitor& m_saveMonitor;
};

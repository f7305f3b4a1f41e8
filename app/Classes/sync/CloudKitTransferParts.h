#pragma once

#include "app/Classes/sync/CloudKitProgress.h"

class CloudKitCache;
class CoreDataSaveMonitor;
class CoreDataSyncObjectResolver;
class DataModel;

// What the pull and the push work with: the engine's store, save monitor, cache and
// resolver, and the operation's own progress.
struct CloudKitTransferParts {
    CloudKitTransferParts(DataModel& model, CoreDataSaveMonitor& saveMonitor, CloudKitCache& localCache,
                          CoreDataSyncObjectResolver& objectResolver)
        : model(model), saveMonitor(saveMonitor), localCache(localCache), objectResolver(objectResolver) {}

    DataModel& model;
    CoreDataSaveMonitor& saveMonitor;
    CloudKitCache& localCache;
    CoreDataSyncObjectResolver& objectResolver;
    CloudKitProgress progress;
};

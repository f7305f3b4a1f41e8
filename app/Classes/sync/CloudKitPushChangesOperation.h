#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"

#include <memory>

class CloudKitCache;
class CoreDataSaveMonitor;
class CoreDataSyncObjectResolver;
class DataModel;

// Sends the save monitor's changes in passes of at most 200 entries (100 shortly after a
// rate limit): changed objects as records built on their cached system fields, saved only
// if the server's copy is unchanged, deleted objects as deletions. A record the server
// refused because it changed there is decided for the server: its version replaces the
// local object, and the local change is sent again on top of it later.
class CloudKitPushChangesOperation : public CloudKitBaseOperation {
public:
    CloudKitPushChangesOperation(CloudKitCoordinator& coordinator, DataModel& model,
                                 CoreDataSaveMonitor& saveMonitor, CloudKitCache& localCache,
                                 CoreDataSyncObjectResolver& objectResolver);
    ~CloudKitPushChangesOperation() override;

    void performOperation() override;

    // 100 entries a pass while the last rate limit is less than 900 s away, else 200.
    static int passLimit(const CloudKitCoordinator& coordinator);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"

#include <memory>

class CloudKitCache;
class CoreDataSaveMonitor;
class CoreDataSyncObjectResolver;
class DataModel;

// Sends the save monitor's changes in requests of at most 200 entries (100 shortly after
// a rate limit), two at a time (one shortly after a rate limit): changed objects as
// records built on their cached system fields, saved only if the server's copy is
// unchanged, deleted objects as deletions. A record the server refused because it changed
// there is decided for the server: its version replaces the local object, and the local
// change is sent again on top of it later. The next pass is collected while one travels.
// The cache reaches the disk about once a second and when the push ends; only then does
// the save monitor forget the changes it confirms.
class CloudKitPushChangesOperation : public CloudKitBaseOperation {
public:
    CloudKitPushChangesOperation(CloudKitCoordinator& coordinator, DataModel& model,
                                 CoreDataSaveMonitor& saveMonitor, CloudKitCache& localCache,
                                 CoreDataSyncObjectResolver& objectResolver);
    ~CloudKitPushChangesOperation() override;

    void performOperation() override;
    void finishOperation() override;

    // 100 entries a request while the last rate limit is less than 900 s away, else 200.
    static int passLimit(const CloudKitCoordinator& coordinator);
    // Requests that go out together, each of at most passLimit() entries: the server works
    // on one while the answer to another travels. One while the last rate limit is less
    // than 900 s away, else 2.
    static int requestsAtOnce(const CloudKitCoordinator& coordinator);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

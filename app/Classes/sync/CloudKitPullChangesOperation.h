#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"

#include <memory>

class CloudKitCache;
class CoreDataSaveMonitor;
class CoreDataSyncObjectResolver;
class DataModel;

// Brings what the user's other machines wrote into the store: fetches the zone's changes
// since the stored token in batches, hands each batch to the resolver and only once the
// store holds it keeps the batch's system fields and the new token, so a failed batch is
// fetched and applied again. Batches are fetched one after the other, up to two ahead of
// the one being applied, and prepared off the network thread; the cache reaches the disk
// about once a second and when the pull ends. A pull without a token
// also forgets the system fields of records the zone no longer holds (it was wiped), so
// that the seed uploads them again.
class CloudKitPullChangesOperation : public CloudKitBaseOperation {
public:
    CloudKitPullChangesOperation(CloudKitCoordinator& coordinator, DataModel& model,
                                 CoreDataSaveMonitor& saveMonitor, CloudKitCache& localCache,
                                 CoreDataSyncObjectResolver& objectResolver);
    ~CloudKitPullChangesOperation() override;

    void performOperation() override;
    void finishOperation() override;

    // 200 records a batch while the last rate limit is less than 900 s away, else 400.
    static int resultsLimit(const CloudKitCoordinator& coordinator);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"
#include "platform/clouddb/CloudRecord.h"

#include <optional>

// Fetches the shared record; when there is none, or the fetch fails, `record` is a new
// empty record of that name and `error` tells why.
class CloudKitSharedDataFetchOperation : public CloudKitBaseOperation {
public:
    static const QString recordUniqueID;
    static const QString recordType;

    explicit CloudKitSharedDataFetchOperation(CloudKitCoordinator& coordinator);

    // Absent when the operation did not run.
    std::optional<CloudRecord> record() const;
    void performOperation() override;

private:
    mutable std::mutex m_recordMutex;
    std::optional<CloudRecord> m_record;
};

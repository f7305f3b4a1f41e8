#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"
#include "platform/clouddb/CloudRecord.h"

// Saves the shared record's fields over whatever the server holds: only the fields it
// carries are replaced, and an older change tag never causes a conflict.
class CloudKitSharedDataSaveOperation : public CloudKitBaseOperation {
public:
    CloudKitSharedDataSaveOperation(const CloudRecord& record, CloudKitCoordinator& coordinator);

    const CloudRecord& record() const { return m_record; }
    void performOperation() override;

private:
    const CloudRecord m_record;
};

#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"

// Fetches the program's zone and creates it when it is missing or was deleted; any other
// error is reported as it is.
class CloudKitCustomZoneOperation : public CloudKitBaseOperation {
public:
    using CloudKitBaseOperation::CloudKitBaseOperation;
    void performOperation() override;
    void createZone();
};

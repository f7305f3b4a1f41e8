#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"

// Deletes the program's zone with every record in it.
class CloudKitWipeEntireStoreOperation : public CloudKitBaseOperation {
public:
    using CloudKitBaseOperation::CloudKitBaseOperation;
    void performOperation() override;
};

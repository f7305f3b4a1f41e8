#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"

// Asks the server who the program is signed in as; anything but a signed-in user is an
// error: the network's when the server could not be asked, else not authenticated (9).
// Starts watching for remote changes once per run.
class CloudKitAccountStatusOperation : public CloudKitBaseOperation {
public:
    using CloudKitBaseOperation::CloudKitBaseOperation;
    void performOperation() override;
};

#pragma once

#include "Plinth/AsyncOperation.h"

class CloudKitSync;

// The sync chain's cloud step: runs one synchronisation of the cloud engine on the main
// thread and finishes when it is over. Cancelling stops the engine's work.
class CloudKitSyncOperation : public AsyncOperation {
public:
    explicit CloudKitSyncOperation(CloudKitSync& cloudKitSync) : m_cloudKitSync(cloudKitSync) {}
    void performOperation() override;
    void cancel() override;

private:
    CloudKitSync& m_cloudKitSync;
};

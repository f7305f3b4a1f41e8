#pragma once

#include "Plinth/AsyncOperation.h"

class SharedDataCoordinatorApp;

// The sync chain's first step: fetches the shared record on the main thread.
class SyncExtensionDataPullOperation : public AsyncOperation {
public:
    explicit SyncExtensionDataPullOperation(SharedDataCoordinatorApp& coordinator)
        : m_coordinator(coordinator) {}
    void performOperation() override;

private:
    SharedDataCoordinatorApp& m_coordinator;
};

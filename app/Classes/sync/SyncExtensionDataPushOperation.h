#pragma once

#include "Plinth/AsyncOperation.h"

class SharedDataCoordinatorApp;

// A late step of the sync chain: regenerates the shared record and saves it when it changed.
class SyncExtensionDataPushOperation : public AsyncOperation {
public:
    explicit SyncExtensionDataPushOperation(SharedDataCoordinatorApp& coordinator)
        : m_coordinator(coordinator) {}
    void performOperation() override;

private:
    SharedDataCoordinatorApp& m_coordinator;
};

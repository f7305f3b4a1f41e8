#pragma once

#include "Plinth/AsyncOperation.h"

class SharedDataCoordinatorApp;

// The sync chain's last step: reloads the widgets when the shared record changed.
class SyncExtensionDataWidgetRefreshOperation : public AsyncOperation {
public:
    explicit SyncExtensionDataWidgetRefreshOperation(SharedDataCoordinatorApp& coordinator)
        : m_coordinator(coordinator) {}
    void performOperation() override;

private:
    SharedDataCoordinatorApp& m_coordinator;
};

#pragma once

#include "Plinth/PersistableList.h"

#include <memory>

// The exchange with the invoicing application. Until the exchange is set up it holds no
// billed-state store, and no record counts as managed by the invoicing application.
class GrandTotalSyncManager {
public:
    // Billing states the invoicing application reported (1 billed, 2 paid), keyed by the
    // record's unique identifier; null while the exchange is not set up.
    PersistableList<qint64>* billedStateStore() const { return m_billedStateStore.get(); }
    void setBilledStateStore(std::unique_ptr<PersistableList<qint64>> store) {
        m_billedStateStore = std::move(store);
    }

private:
    std::unique_ptr<PersistableList<qint64>> m_billedStateStore;
};

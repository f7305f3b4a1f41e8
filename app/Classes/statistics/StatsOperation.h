#pragma once

#include "Plinth/AsyncOperation.h"

#include <functional>

class CoreDataCoordinator;

// One statistic's background run: the body runs in a temporary background context of the
// store and the operation finishes when it returns. A cancelled operation skips the body
// but still finishes, so its finish handler runs exactly once either way.
class StatsOperation : public AsyncOperation {
public:
    using Body = std::function<void(const StatsOperation& operation)>;

    StatsOperation(CoreDataCoordinator& coordinator, Body body);

    void performOperation() override;

private:
    CoreDataCoordinator& m_coordinator;
    Body m_body;
};

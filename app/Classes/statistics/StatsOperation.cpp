#include "app/Classes/statistics/StatsOperation.h"

#include "app/Classes/model/CoreDataCoordinator.h"

#include <memory>

StatsOperation::StatsOperation(CoreDataCoordinator& coordinator, Body body)
    : m_coordinator(coordinator), m_body(std::move(body)) {}

void StatsOperation::performOperation() {
    // The queue holds the operation until it has finished, so the task may keep it.
    auto self = std::static_pointer_cast<StatsOperation>(shared_from_this());
    m_coordinator.performBackgroundTask([self](ObjectContext*) {
        if (!self->isCancelled())
            self->m_body(*self);
        self->finishOperation();
    });
}

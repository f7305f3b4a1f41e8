#include "app/SharedClasses/CloudKitBaseOperation.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "Plinth/Logger.h"

CloudKitBaseOperation::CloudKitBaseOperation(CloudKitCoordinator& coordinator) : m_coordinator(coordinator) {}

std::optional<CloudError> CloudKitBaseOperation::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

void CloudKitBaseOperation::setError(const std::optional<CloudError>& error) {
    std::lock_guard lock(m_mutex);
    m_error = error;
}

void CloudKitBaseOperation::setProgressHandler(std::function<void(double)> handler) {
    std::lock_guard lock(m_mutex);
    m_progressHandler = std::move(handler);
}

void CloudKitBaseOperation::reportProgress(double fraction) const {
    std::function<void(double)> handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_progressHandler;
    }
    if (handler)
        handler(fraction);
}

void CloudKitBaseOperation::start() {
    if (m_coordinator.isRateLimited()) {
        LOG_TO_FILE(QStringLiteral("aborted. rate limited"));
        finishOperation();
        return;
    }
    AsyncOperation::start();
}

void CloudKitBaseOperation::finishOperation() {
    {
        std::lock_guard lock(m_mutex);
        if (m_finishing)
            return;
        m_finishing = true;
    }
    AsyncOperation::finishOperation();
}

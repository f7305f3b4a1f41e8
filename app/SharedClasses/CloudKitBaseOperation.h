#pragma once

#include "platform/clouddb/CloudError.h"
#include "Plinth/AsyncOperation.h"

#include <functional>
#include <mutex>
#include <optional>

class CloudKitCoordinator;

// Base of every cloud operation: runs on the coordinator's serial queue, finishes without
// running while the server has asked for a pause, and keeps the error of its one item.
class CloudKitBaseOperation : public AsyncOperation {
public:
    explicit CloudKitBaseOperation(CloudKitCoordinator& coordinator);

    std::optional<CloudError> error() const;
    void setError(const std::optional<CloudError>& error);
    // The operation's progress, a fraction from 0 to 1; called from the operation's threads.
    void setProgressHandler(std::function<void(double)> handler);
    CloudKitCoordinator& cloudKitCoordinator() const { return m_coordinator; }

    void start() override;
    // Only the first call finishes: a result reported twice ends the operation once.
    void finishOperation() override;

protected:
    void reportProgress(double fraction) const;

private:
    CloudKitCoordinator& m_coordinator;
    mutable std::mutex m_mutex;
    std::optional<CloudError> m_error;
    std::function<void(double)> m_progressHandler;
    bool m_finishing = false;
};

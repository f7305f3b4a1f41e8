#include "Plinth/AsyncOperation.h"

#include <mutex>

AsyncOperation::AsyncOperation() = default;

std::function<void()> AsyncOperation::finishHandler() const {
    std::shared_lock lock(m_lock);
    return m_finishHandler;
}

void AsyncOperation::setFinishHandler(std::function<void()> handler) {
    std::unique_lock lock(m_lock);
    m_finishHandler = std::move(handler);
}

bool AsyncOperation::isExecuting() const {
    std::shared_lock lock(m_lock);
    return m_isExecuting;
}

bool AsyncOperation::isFinished() const {
    std::shared_lock lock(m_lock);
    return m_isFinished;
}

void AsyncOperation::setExecuting(bool executing) {
    willChangeValue(Key::IsExecuting);
    {
        std::unique_lock lock(m_lock);
        m_isExecuting = executing;
    }
    didChangeValue(Key::IsExecuting);
}

void AsyncOperation::setFinished(bool finished) {
    willChangeValue(Key::IsFinished);
    {
        std::unique_lock lock(m_lock);
        m_isFinished = finished;
    }
    didChangeValue(Key::IsFinished);
}

void AsyncOperation::start() {
    if (isCancelled()) {
        finishOperation();
        return;
    }
    setFinished(false);
    setExecuting(true);
    main();
}

void AsyncOperation::main() {
    // Cancelled after start() marked it executing: the work is skipped, but the operation
    // must still finish, the same way a cancelled operation finishes in start().
    if (isCancelled()) {
        finishOperation();
        return;
    }
    performOperation();
}

void AsyncOperation::performOperation() {}

void AsyncOperation::finishOperation() {
    if (const auto handler = finishHandler())
        handler();
    setExecuting(false);
    setFinished(true);
}

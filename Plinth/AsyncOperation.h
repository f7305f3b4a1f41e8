#pragma once

#include "platform/dispatch/Operation.h"

#include <functional>
#include <shared_mutex>

// Base of background work that outlives its entry point: the operation stays executing
// after performOperation() returns, until the work calls finishOperation(), possibly
// from a completion callback on another thread.
class AsyncOperation : public Operation {
public:
    AsyncOperation();

    std::function<void()> finishHandler() const;
    void setFinishHandler(std::function<void()> handler);

    bool isAsynchronous() const final { return true; }
    bool isExecuting() const override;
    bool isFinished() const override;

    void start() override;
    void main() override;

    // The subclass's work; it may return before the work is done.
    virtual void performOperation();
    // Calls the finish handler, then reports not executing and finished.
    virtual void finishOperation();

protected:
    void setExecuting(bool executing) override;
    void setFinished(bool finished) override;

private:
    mutable std::shared_mutex m_lock;
    std::function<void()> m_finishHandler;
    bool m_isExecuting = false;
    bool m_isFinished = false;
};

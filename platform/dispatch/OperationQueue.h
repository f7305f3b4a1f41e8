#pragma once

#include <QtCore/QString>

#include <memory>

class Operation;

// Runs operations on worker threads, at most `maxConcurrentOperationCount` at a time,
// each only once its dependencies have finished. An operation counts as running from
// its start() until it reports finished, so asynchronous work keeps its slot.
class OperationQueue {
public:
    static constexpr int DefaultMaxConcurrentOperationCount = -1;

    explicit OperationQueue(const QString& name = {});
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    QString name() const;
    // 1 makes a serial queue; -1 lets the machine decide.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;

    void addOperation(const std::shared_ptr<Operation>& operation);
    // Cancels every operation in the queue; started ones decide themselves how to stop.
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();
    int operationCount() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

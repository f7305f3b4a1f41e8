#include "platform/dispatch/OperationQueue.h"

#include "platform/dispatch/Operation.h"
#include "platform/dispatch/WorkerPool.h"

#include <QtCore/QRunnable>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <condition_variable>
#include <mutex>
#include <vector>

struct OperationQueue::State : std::enable_shared_from_this<OperationQueue::State> {
    struct Entry {
        std::shared_ptr<Operation> operation;
        bool started = false;
        int finishToken = 0;
    };

    mutable std::mutex mutex;
    std::condition_variable allFinished;
    std::vector<Entry> entries;
    int running = 0;
    int maxConcurrent = DefaultMaxConcurrentOperationCount;
    QString name;

    int limit() const { return maxConcurrent > 0 ? maxConcurrent : std::max(1, QThread::idealThreadCount()); }

    void schedule() {
        std::vector<std::shared_ptr<Operation>> toStart;
        {
            std::lock_guard lock(mutex);
            for (Entry& entry : entries) {
                if (running >= limit())
                    break;
                if (entry.started || !entry.operation->isReady())
                    continue;
                entry.started = true;
                ++running;
                toStart.push_back(entry.operation);
            }
        }
        for (auto& operation : toStart)
            workerPool().start([operation] { operation->start(); });
    }

    void operationFinished(Operation* operation) {
        std::shared_ptr<Operation> keep;
        {
            std::lock_guard lock(mutex);
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [operation](const Entry& e) { return e.operation.get() == operation; });
            if (it == entries.end())
                return;
            keep = it->operation;
            if (it->started)
                --running;
            keep->removeKeyObserver(it->finishToken);
            entries.erase(it);
            if (entries.empty())
                allFinished.notify_all();
        }
        schedule();
    }
};

OperationQueue::OperationQueue(const QString& name) : m_state(std::make_shared<State>()) {
    m_state->name = name;
}

OperationQueue::~OperationQueue() = default;

QString OperationQueue::name() const {
    return m_state->name;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->maxConcurrent = count;
    }
    m_state->schedule();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->maxConcurrent;
}

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) {
    std::weak_ptr<State> weakState = m_state;
    auto onChange = [weakState](Operation& op, Operation::Key key, Operation::Change change) {
        if (change != Operation::Change::DidChange || key != Operation::Key::IsFinished || !op.isFinished())
            return;
        if (auto state = weakState.lock())
            state->operationFinished(&op);
    };
    const int token = operation->addKeyObserver(onChange);
    {
        std::lock_guard lock(m_state->mutex);
        m_state->entries.push_back({operation, false, token});
    }
    // A dependency in another queue (or none) finishing must wake this queue too.
    for (const auto& dependency : operation->dependencies()) {
        dependency->addKeyObserver([weakState](Operation& op, Operation::Key key, Operation::Change change) {
            if (change == Operation::Change::DidChange && key == Operation::Key::IsFinished &&
                op.isFinished())
                if (auto state = weakState.lock())
                    state->schedule();
        });
    }
    m_state->schedule();
}

void OperationQueue::cancelAllOperations() {
    std::vector<std::shared_ptr<Operation>> operations;
    {
        std::lock_guard lock(m_state->mutex);
        for (const auto& entry : m_state->entries)
            operations.push_back(entry.operation);
    }
    for (auto& operation : operations)
        operation->cancel();
    m_state->schedule();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(m_state->mutex);
    m_state->allFinished.wait(lock, [this] { return m_state->entries.empty(); });
}

int OperationQueue::operationCount() const {
    std::lock_guard lock(m_state->mutex);
    return int(m_state->entries.size());
}

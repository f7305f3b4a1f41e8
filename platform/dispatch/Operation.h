#pragma once

#include <QtCore/QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A unit of background work run by an OperationQueue. The queue watches the
// "isExecuting" and "isFinished" changes and starts dependent work only once an
// operation reports finished.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    enum class Key { IsExecuting, IsFinished };
    enum class Change { WillChange, DidChange };
    using KeyObserver = std::function<void(Operation& operation, Key key, Change change)>;

    Operation();
    virtual ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Runs the work: by default main() on the calling thread, then finished.
    virtual void start();
    virtual void main();
    virtual bool isAsynchronous() const { return false; }
    virtual bool isExecuting() const;
    virtual bool isFinished() const;

    bool isCancelled() const { return m_cancelled; }
    virtual void cancel();
    // Every dependency has finished (a cancelled operation is ready at once, so it can finish).
    bool isReady() const;

    void addDependency(const std::shared_ptr<Operation>& operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    QString name() const;
    void setName(const QString& name);

    // Observers are called on the thread that changes the flag, in registration order.
    int addKeyObserver(KeyObserver observer);
    void removeKeyObserver(int token);

    static const char* keyName(Key key);

protected:
    virtual void setExecuting(bool executing);
    virtual void setFinished(bool finished);
    void willChangeValue(Key key);
    void didChangeValue(Key key);

private:
    void notify(Key key, Change change);

    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_executing{false};
    std::atomic<bool> m_finished{false};
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Operation>> m_dependencies;
    std::vector<std::pair<int, KeyObserver>> m_observers;
    int m_nextToken = 1;
    QString m_name;
};

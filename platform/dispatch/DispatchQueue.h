#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

// A serial queue: blocks run one at a time, in the order they were submitted, on a
// borrowed worker thread. `sync` waits for its block and everything submitted before it,
// and runs the block on the calling thread when the queue is idle; it must not be called
// from a block of the same queue.
class DispatchQueue {
public:
    explicit DispatchQueue(const QString& label);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    QString label() const;
    void async(std::function<void()> block);
    void sync(const std::function<void()>& block);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

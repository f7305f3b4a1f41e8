#include "platform/dispatch/DispatchQueue.h"

#include "platform/dispatch/WorkerPool.h"

#include <QtCore/QThreadPool>

#include <deque>
#include <future>
#include <mutex>

struct DispatchQueue::State : std::enable_shared_from_this<DispatchQueue::State> {
    QString label;
    std::mutex mutex;
    std::deque<std::function<void()>> blocks;
    bool draining = false;

    void enqueue(std::function<void()> block) {
        {
            std::lock_guard lock(mutex);
            blocks.push_back(std::move(block));
            if (draining)
                return;
            draining = true;
        }
        // The drain keeps the state alive, so blocks submitted before the queue's owner
        // went away still run.
        workerPool().start([self = shared_from_this()] { self->drain(); });
    }

    // Answers whether the caller now runs in the queue's place.
    bool claimIfIdle() {
        std::lock_guard lock(mutex);
        if (draining)
            return false;
        draining = true;
        return true;
    }

    // Blocks submitted while the caller ran go on to a worker.
    void releaseClaim() {
        {
            std::lock_guard lock(mutex);
            if (blocks.empty()) {
                draining = false;
                return;
            }
        }
        workerPool().start([self = shared_from_this()] { self->drain(); });
    }

    void drain() {
        for (;;) {
            std::function<void()> block;
            {
                std::lock_guard lock(mutex);
                if (blocks.empty()) {
                    draining = false;
                    return;
                }
                block = std::move(blocks.front());
                blocks.pop_front();
            }
            block();
        }
    }
};

DispatchQueue::DispatchQueue(const QString& label) : m_state(std::make_shared<State>()) {
    m_state->label = label;
}

DispatchQueue::~DispatchQueue() = default;

QString DispatchQueue::label() const {
    return m_state->label;
}

void DispatchQueue::async(std::function<void()> block) {
    m_state->enqueue(std::move(block));
}

void DispatchQueue::sync(const std::function<void()>& block) {
    // An idle queue runs the block on the calling thread: the order and the exclusion are
    // the same, without two thread hand-offs for every call.
    if (m_state->claimIfIdle()) {
        // Released even when the block throws, so the queue never stays claimed.
        struct Release {
            State& state;
            ~Release() { state.releaseClaim(); }
        } release{*m_state};
        block();
        return;
    }
    std::promise<void> done;
    m_state->enqueue([&block, &done] {
        block();
        done.set_value();
    });
    done.get_future().wait();
}

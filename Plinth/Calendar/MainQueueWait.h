#pragma once

#include "platform/dispatch/MainQueue.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// Starts work whose answer is delivered on the main thread and waits for that answer. On
// the main thread the wait keeps its event loop turning, so the answer can arrive.
template <typename T, typename Start> T waitForMainQueueAnswer(Start start) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable arrived;
        std::optional<T> value;
    };
    auto answer = std::make_shared<Answer>();
    start([answer](const T& value) {
        std::lock_guard lock(answer->mutex);
        answer->value = value;
        answer->arrived.notify_all();
    });
    if (MainQueue::isMainThread()) {
        while (true) {
            {
                std::lock_guard lock(answer->mutex);
                if (answer->value)
                    return *answer->value;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    std::unique_lock lock(answer->mutex);
    answer->arrived.wait(lock, [&answer] { return answer->value.has_value(); });
    return *answer->value;
}

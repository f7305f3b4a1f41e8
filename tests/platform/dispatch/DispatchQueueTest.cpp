#include "platform/dispatch/DispatchQueue.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>

#include <future>
#include <thread>
#include <vector>

namespace {

// A store lookup waits on its queue for every key: on an idle queue the wait costs no
// hand-off to another thread.
TEST(DispatchQueue, syncOnAnIdleQueueRunsOnTheCallingThread) {
    DispatchQueue queue(QStringLiteral("test"));
    QThread* ranOn = nullptr;
    queue.sync([&ranOn] { ranOn = QThread::currentThread(); });
    EXPECT_EQ(ranOn, QThread::currentThread());
}

// A block waiting in front keeps its place; blocks submitted while a sync block runs on
// the caller still run, after it.
TEST(DispatchQueue, syncKeepsTheOrderOfEverySubmittedBlock) {
    DispatchQueue queue(QStringLiteral("test"));
    std::vector<int> order;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    queue.async([&order, released] {
        released.wait();
        order.push_back(1);
    });
    std::thread waiter([&queue, &order] { queue.sync([&order] { order.push_back(2); }); });
    release.set_value();
    waiter.join();

    std::promise<void> third;
    queue.sync([&queue, &order, &third] {
        order.push_back(3);
        queue.async([&order, &third] {
            order.push_back(4);
            third.set_value();
        });
    });
    third.get_future().wait();
    queue.sync([] {});
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

} // namespace

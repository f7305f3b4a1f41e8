#include "Plinth/AsyncOperation.h"
#include "platform/dispatch/OperationQueue.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using TestSupport::waitUntil;

namespace {

// Writes what happens to it into a journal that any thread may append to.
class Journal {
public:
    void add(const QString& line) {
        std::lock_guard lock(m_mutex);
        m_lines << line;
    }
    QStringList lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

class RecordingOperation : public AsyncOperation {
public:
    RecordingOperation(QString name, Journal* journal, bool finishesItself = true)
        : m_name(std::move(name)), m_journal(journal), m_finishesItself(finishesItself) {
        setFinishHandler([this] { m_journal->add(m_name + QStringLiteral(" finish handler")); });
        addKeyObserver([this](Operation& op, Key key, Change change) {
            m_journal->add(
                m_name + (change == Change::WillChange ? QStringLiteral(" will ") : QStringLiteral(" did ")) +
                QString::fromLatin1(keyName(key)) + QStringLiteral("=") +
                QString::number(key == Key::IsExecuting ? op.isExecuting() : op.isFinished()));
        });
    }

    void performOperation() override {
        m_journal->add(m_name + QStringLiteral(" performs"));
        if (m_finishesItself)
            finishOperation();
    }

private:
    QString m_name;
    Journal* m_journal;
    bool m_finishesItself;
};

} // namespace

TEST(AsyncOperation, isAsynchronousAndGoesFromReadyToExecutingToFinished) {
    Journal journal;
    RecordingOperation operation(QStringLiteral("op"), &journal, false);
    EXPECT_TRUE(operation.isAsynchronous());
    EXPECT_FALSE(operation.isExecuting());
    EXPECT_FALSE(operation.isFinished());

    operation.start();
    EXPECT_TRUE(operation.isExecuting());
    EXPECT_FALSE(operation.isFinished());

    operation.finishOperation();
    EXPECT_FALSE(operation.isExecuting());
    EXPECT_TRUE(operation.isFinished());
    // The finish handler comes first, then the two flags, each announced before and after.
    const QStringList lines = journal.lines();
    const QStringList tail = lines.mid(lines.indexOf(QStringLiteral("op finish handler")));
    EXPECT_EQ(tail,
              (QStringList{QStringLiteral("op finish handler"), QStringLiteral("op will isExecuting=1"),
                           QStringLiteral("op did isExecuting=0"), QStringLiteral("op will isFinished=0"),
                           QStringLiteral("op did isFinished=1")}));
}

TEST(AsyncOperation, cancelledBeforeStartFinishesAtOnceWithoutWorking) {
    Journal journal;
    RecordingOperation operation(QStringLiteral("op"), &journal);
    operation.cancel();
    operation.start();
    EXPECT_TRUE(operation.isFinished());
    EXPECT_FALSE(operation.isExecuting());
    EXPECT_FALSE(journal.lines().contains(QStringLiteral("op performs")));
    EXPECT_EQ(journal.lines().first(), QStringLiteral("op finish handler"));
    EXPECT_EQ(journal.lines().last(), QStringLiteral("op did isFinished=1"));
}

TEST(AsyncOperation, cancelledBetweenStartAndMainSkipsTheWorkButStillFinishes) {
    Journal journal;
    RecordingOperation operation(QStringLiteral("op"), &journal);
    // The cancellation lands right after start() announced executing, before main() looks.
    operation.addKeyObserver([](Operation& op, Operation::Key key, Operation::Change change) {
        if (key == Operation::Key::IsExecuting && change == Operation::Change::DidChange && op.isExecuting())
            op.cancel();
    });
    operation.start();
    EXPECT_FALSE(journal.lines().contains(QStringLiteral("op performs")));
    EXPECT_TRUE(journal.lines().contains(QStringLiteral("op finish handler")));
    EXPECT_FALSE(operation.isExecuting());
    EXPECT_TRUE(operation.isFinished());
}

TEST(OperationQueue, startsADependentOperationOnlyAfterItsDependencyFinished) {
    Journal journal;
    OperationQueue queue;
    auto slow = std::make_shared<RecordingOperation>(QStringLiteral("slow"), &journal, false);
    auto next = std::make_shared<RecordingOperation>(QStringLiteral("next"), &journal);
    next->addDependency(slow);
    queue.addOperation(next);
    queue.addOperation(slow);

    ASSERT_TRUE(waitUntil([&] { return slow->isExecuting(); }));
    TestSupport::spinFor(50);
    EXPECT_FALSE(journal.lines().contains(QStringLiteral("next performs")));
    EXPECT_EQ(queue.operationCount(), 2);

    slow->finishOperation();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(next->isFinished());
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, anOperationFinishedElsewhereLivesUntilEveryObserverHeardIt) {
    Journal journal;
    OperationQueue queue;
    auto owned = std::make_shared<RecordingOperation>(QStringLiteral("op"), &journal, false);
    const std::weak_ptr<Operation> weak = owned;
    RecordingOperation* operation = owned.get();
    queue.addOperation(owned);
    std::atomic<bool> told{false}, aliveWhenTold{false};
    operation->addKeyObserver([&, weak](Operation&, Operation::Key key, Operation::Change change) {
        if (key == Operation::Key::IsFinished && change == Operation::Change::DidChange) {
            aliveWhenTold = !weak.expired();
            told = true;
        }
    });
    owned.reset();
    // Only the queue holds it now, as when a completion callback finishes a queued operation.
    ASSERT_TRUE(waitUntil([&] { return operation->isExecuting() && weak.use_count() == 1; }));

    operation->finishOperation();

    EXPECT_TRUE(told);
    EXPECT_TRUE(aliveWhenTold);
}

TEST(OperationQueue, aSerialQueueRunsOneOperationAtATimeInOrder) {
    Journal journal;
    OperationQueue queue(QStringLiteral("serial"));
    queue.setMaxConcurrentOperationCount(1);
    std::vector<std::shared_ptr<RecordingOperation>> operations;
    for (int i = 0; i < 5; ++i) {
        // Each finishes from another thread a moment later, like a network callback.
        class Later : public RecordingOperation {
        public:
            using RecordingOperation::RecordingOperation;
            void performOperation() override {
                RecordingOperation::performOperation();
                std::thread([this] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    finishOperation();
                }).detach();
            }
        };
        operations.push_back(std::make_shared<Later>(QString::number(i), &journal, false));
        queue.addOperation(operations.back());
    }
    queue.waitUntilAllOperationsAreFinished();

    QStringList order;
    for (const QString& line : journal.lines())
        if (line.endsWith(QStringLiteral(" performs")) || line.endsWith(QStringLiteral(" finish handler")))
            order << line;
    QStringList expected;
    for (int i = 0; i < 5; ++i)
        expected << QString::number(i) + QStringLiteral(" performs")
                 << QString::number(i) + QStringLiteral(" finish handler");
    EXPECT_EQ(order, expected);
}

TEST(OperationQueue, cancelAllFinishesWaitingOperationsWithoutWork) {
    Journal journal;
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    auto blocker = std::make_shared<RecordingOperation>(QStringLiteral("blocker"), &journal, false);
    auto waiting = std::make_shared<RecordingOperation>(QStringLiteral("waiting"), &journal);
    queue.addOperation(blocker);
    queue.addOperation(waiting);
    ASSERT_TRUE(waitUntil([&] { return blocker->isExecuting(); }));

    queue.cancelAllOperations();
    blocker->finishOperation();
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_TRUE(waiting->isFinished());
    EXPECT_FALSE(journal.lines().contains(QStringLiteral("waiting performs")));
    EXPECT_TRUE(journal.lines().contains(QStringLiteral("waiting finish handler")));
}

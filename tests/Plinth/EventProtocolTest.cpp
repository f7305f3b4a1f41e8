#include "Plinth/EventProtocol.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QThread>

#include <memory>

using TestSupport::spinFor;
using TestSupport::waitUntil;

namespace {

class Emitter : public EventProtocol {
public:
    enum class Event : quint64 { changed, syncStarted, syncFinished };
};

// Records what reached it, with its own name, into a shared journal.
class Observer : public QObject {
public:
    Observer(QString name, QStringList* journal) : m_name(std::move(name)), m_journal(journal) {}

    void onEvent(const QVariant& data) { *m_journal << m_name + QStringLiteral(":") + data.toString(); }
    void onPlain() { *m_journal << m_name; }
    void onSender(EventProtocol* sender, const QVariant&) { lastSender = sender; }

    EventProtocol* lastSender = nullptr;

private:
    QString m_name;
    QStringList* m_journal;
};

} // namespace

TEST(EventProtocol, deliversOnTheMainThreadInRegistrationOrderBeforeReturning) {
    Emitter emitter;
    QStringList journal;
    Observer a(QStringLiteral("a"), &journal), b(QStringLiteral("b"), &journal);
    emitter.addObserver(&a, &Observer::onEvent, Emitter::Event::changed);
    emitter.addObserver(&b, &Observer::onPlain, Emitter::Event::changed);
    emitter.addObserver(&a, &Observer::onSender, Emitter::Event::changed);
    emitter.addObserver(&b, &Observer::onEvent, Emitter::Event::syncStarted);

    emitter.performAction(Emitter::Event::changed, QStringLiteral("x"));

    EXPECT_EQ(journal, (QStringList{QStringLiteral("a:x"), QStringLiteral("b")}));
    EXPECT_EQ(a.lastSender, &emitter);
}

TEST(EventProtocol, anEventWithoutObserversDoesNothing) {
    Emitter emitter;
    emitter.performAction(Emitter::Event::syncFinished);
    EXPECT_EQ(emitter.observerCount(Emitter::Event::syncFinished), 0);
}

TEST(EventProtocol, aTargetRegisteredTwiceIsCalledTwiceAndRemovedOnce) {
    Emitter emitter;
    QStringList journal;
    Observer a(QStringLiteral("a"), &journal), b(QStringLiteral("b"), &journal);
    emitter.addObserver(&a, &Observer::onPlain, Emitter::Event::changed);
    emitter.addDelayedObserver(&b, &Observer::onPlain, Emitter::Event::changed, 0.0);
    emitter.addObserver(&a, &Observer::onPlain, Emitter::Event::changed);

    emitter.performAction(Emitter::Event::changed);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));

    emitter.removeObserver(&a, Emitter::Event::changed);
    EXPECT_EQ(emitter.observerCount(Emitter::Event::changed), 1);
}

TEST(EventProtocol, removingATargetLeavesOthersAndEmptyLists) {
    Emitter emitter;
    QStringList journal;
    Observer a(QStringLiteral("a"), &journal), b(QStringLiteral("b"), &journal);
    emitter.addObserver(&a, &Observer::onPlain, Emitter::Event::changed);
    emitter.addObserver(&a, &Observer::onPlain, Emitter::Event::syncStarted);
    emitter.addObserver(&b, &Observer::onPlain, Emitter::Event::syncStarted);

    emitter.removeObserver(&a);

    EXPECT_EQ(emitter.observerCount(Emitter::Event::changed), 0);
    EXPECT_EQ(emitter.observerCount(Emitter::Event::syncStarted), 1);
    emitter.performAction(Emitter::Event::syncStarted);
    emitter.performAction(Emitter::Event::changed);
    EXPECT_EQ(journal, QStringList{QStringLiteral("b")});
}

TEST(EventProtocol, aReleasedObserverIsSkippedAndPrunedAtTheNextDelivery) {
    Emitter emitter;
    QStringList journal;
    Observer kept(QStringLiteral("kept"), &journal);
    auto gone = std::make_unique<Observer>(QStringLiteral("gone"), &journal);
    emitter.addObserver(gone.get(), &Observer::onPlain, Emitter::Event::changed);
    emitter.addObserver(&kept, &Observer::onPlain, Emitter::Event::changed);
    gone.reset();

    EXPECT_EQ(emitter.observerCount(Emitter::Event::changed), 2);
    emitter.performAction(Emitter::Event::changed);
    EXPECT_EQ(journal, QStringList{QStringLiteral("kept")});
    EXPECT_EQ(emitter.observerCount(Emitter::Event::changed), 1);
}

TEST(EventProtocol, deliveryUsesASnapshotOfTheObservers) {
    Emitter emitter;
    QStringList journal;
    Observer late(QStringLiteral("late"), &journal), removed(QStringLiteral("removed"), &journal);
    QObject first;
    emitter.addObserver(&first, EventProtocol::Callback([&](EventProtocol*, const QVariant&) {
        journal << QStringLiteral("first");
        emitter.addObserver(&late, &Observer::onPlain, Emitter::Event::changed);
        emitter.removeObserver(&removed);
    }),
                        Emitter::Event::changed);
    emitter.addObserver(&removed, &Observer::onPlain, Emitter::Event::changed);

    emitter.performAction(Emitter::Event::changed);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("first"), QStringLiteral("removed")}));

    journal.clear();
    emitter.removeObserver(&first);
    emitter.performAction(Emitter::Event::changed);
    EXPECT_EQ(journal, QStringList{QStringLiteral("late")});
}

TEST(EventProtocol, anObserverMayAnnounceDuringDelivery) {
    Emitter outer, inner;
    QStringList journal;
    QObject relay;
    Observer tail(QStringLiteral("tail"), &journal), nested(QStringLiteral("nested"), &journal);
    outer.addObserver(&relay, EventProtocol::Callback([&](EventProtocol*, const QVariant&) {
        inner.performAction(Emitter::Event::changed, QStringLiteral("n"));
    }),
                      Emitter::Event::changed);
    outer.addObserver(&tail, &Observer::onPlain, Emitter::Event::changed);
    inner.addObserver(&nested, &Observer::onEvent, Emitter::Event::changed);

    outer.performAction(Emitter::Event::changed);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("nested:n"), QStringLiteral("tail")}));
}

TEST(EventProtocol, anotherThreadsAnnouncementArrivesLaterOnTheMainThreadInOrder) {
    Emitter emitter;
    QStringList journal;
    QList<QThread*> threads;
    Observer a(QStringLiteral("a"), &journal), b(QStringLiteral("b"), &journal);
    QObject threadProbe;
    emitter.addObserver(&a, &Observer::onEvent, Emitter::Event::changed);
    emitter.addObserver(&threadProbe, EventProtocol::Callback([&](EventProtocol*, const QVariant&) {
        threads << QThread::currentThread();
    }),
                        Emitter::Event::changed);
    emitter.addObserver(&b, &Observer::onEvent, Emitter::Event::changed);

    bool returnedBeforeDelivery = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        emitter.performAction(Emitter::Event::changed, 1);
        emitter.performAction(Emitter::Event::changed, 2);
        returnedBeforeDelivery = journal.isEmpty();
    }));
    worker->start();
    worker->wait();

    EXPECT_TRUE(returnedBeforeDelivery);
    EXPECT_TRUE(journal.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return journal.size() == 4; }));
    EXPECT_EQ(journal, (QStringList{QStringLiteral("a:1"), QStringLiteral("b:1"), QStringLiteral("a:2"),
                                    QStringLiteral("b:2")}));
    EXPECT_EQ(threads, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));
}

TEST(EventProtocol, anAnnouncementFromAnotherThreadIsDroppedWhenTheEmitterIsGone) {
    QStringList journal;
    Observer a(QStringLiteral("a"), &journal);
    auto emitter = std::make_unique<Emitter>();
    emitter->addObserver(&a, &Observer::onPlain, Emitter::Event::changed);
    std::unique_ptr<QThread> worker(
        QThread::create([&] { emitter->performAction(Emitter::Event::changed); }));
    worker->start();
    worker->wait();
    emitter.reset();
    spinFor(30);
    EXPECT_TRUE(journal.isEmpty());
}

TEST(EventProtocol, observersAfterOneThatDestroysTheEmitterGetNoSender) {
    QStringList journal;
    auto emitter = std::make_unique<Emitter>();
    // Closing a window in answer to its model's event is the usual way this happens.
    QObject closer;
    Observer direct(QStringLiteral("direct"), &journal), delayed(QStringLiteral("delayed"), &journal);
    emitter->addObserver(&closer,
                         EventProtocol::Callback([&](EventProtocol*, const QVariant&) { emitter.reset(); }),
                         Emitter::Event::changed);
    emitter->addObserver(&direct, &Observer::onSender, Emitter::Event::changed);
    emitter->addObserver(&delayed, &Observer::onSender, Emitter::Event::changed, 0.01);
    direct.lastSender = delayed.lastSender = emitter.get();

    emitter->performAction(Emitter::Event::changed);

    EXPECT_EQ(direct.lastSender, nullptr);
    ASSERT_TRUE(waitUntil([&] { return delayed.lastSender == nullptr; }));
}

TEST(EventProtocol, aDelayedObserverGetsOnlyTheLastEventOfABurstWithItsData) {
    Emitter emitter;
    QStringList journal;
    Observer debounced(QStringLiteral("d"), &journal), direct(QStringLiteral("direct"), &journal);
    emitter.addDelayedObserver(&debounced, &Observer::onEvent, Emitter::Event::changed, 0.2);
    emitter.addObserver(&direct, &Observer::onEvent, Emitter::Event::changed);

    for (int i = 1; i <= 3; ++i) {
        emitter.performAction(Emitter::Event::changed, i);
        spinFor(40);
    }
    EXPECT_EQ(journal, (QStringList{QStringLiteral("direct:1"), QStringLiteral("direct:2"),
                                    QStringLiteral("direct:3")}));
    ASSERT_TRUE(waitUntil([&] { return journal.size() == 4; }));
    spinFor(250);
    EXPECT_EQ(journal.last(), QStringLiteral("d:3"));
    EXPECT_EQ(journal.size(), 4);
}

TEST(EventProtocol, aScheduledDelayedDeliveryStillArrivesAfterRemovalButNotAfterRelease) {
    Emitter emitter;
    QStringList journal;
    Observer removed(QStringLiteral("removed"), &journal);
    auto released = std::make_unique<Observer>(QStringLiteral("released"), &journal);
    emitter.addObserver(&removed, &Observer::onPlain, Emitter::Event::changed, 0.05);
    emitter.addObserver(released.get(), &Observer::onPlain, Emitter::Event::changed, 0.05);

    emitter.performAction(Emitter::Event::changed);
    emitter.removeObserver(&removed);
    released.reset();

    ASSERT_TRUE(waitUntil([&] { return !journal.isEmpty(); }));
    spinFor(100);
    EXPECT_EQ(journal, QStringList{QStringLiteral("removed")});
}

TEST(TargetActionWrapper, describesItsTargetUntilItIsGone) {
    auto target = std::make_unique<QObject>();
    TargetActionWrapper record(
        target.get(), [](QObject*, EventProtocol*, const QVariant&) {}, 0.5);
    EXPECT_TRUE(record.isDelayed());
    EXPECT_EQ(record.debugDescription(), QStringLiteral("QObject"));
    target.reset();
    EXPECT_FALSE(record.hasTarget());
    EXPECT_EQ(record.debugDescription(), QStringLiteral("nil"));
    EXPECT_FALSE(TargetActionWrapper(nullptr, {}, std::nan("")).isDelayed());
}

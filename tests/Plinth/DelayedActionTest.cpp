#include "Plinth/DelayedAction.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QElapsedTimer>

#include <type_traits>

using TestSupport::spinFor;
using TestSupport::waitUntil;

TEST(DelayedAction, aSecondRunReplacesTheFirstAndRestartsTheWait) {
    DelayedAction delayed(0.15);
    QStringList ran;
    QElapsedTimer sinceSecond;
    qint64 ranAfter = -1;
    delayed.run([&] { ran << QStringLiteral("first"); });
    spinFor(50);
    sinceSecond.start();
    delayed.run([&] {
        ran << QStringLiteral("second");
        ranAfter = sinceSecond.elapsed();
    });
    ASSERT_TRUE(waitUntil([&] { return !ran.isEmpty(); }));
    spinFor(200);
    EXPECT_EQ(ran, QStringList{QStringLiteral("second")});
    // The wait counts from the second call, not the first.
    EXPECT_GE(ranAfter, 140);
    EXPECT_FALSE(delayed.isPending());
}

TEST(DelayedAction, cancelBeforeTheDeadlineRunsNothingAndAfterItDoesNothing) {
    DelayedAction delayed(0.05);
    int runs = 0;
    delayed.run([&] { ++runs; });
    delayed.cancel();
    spinFor(120);
    EXPECT_EQ(runs, 0);

    delayed.run([&] { ++runs; });
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    delayed.cancel();
    spinFor(20);
    EXPECT_EQ(runs, 1);
}

TEST(DelayedAction, runNowRunsThePendingActionOnceAndOnlyThen) {
    DelayedAction delayed(0.05);
    int runs = 0;
    delayed.runNow();
    delayed.run([&] { ++runs; });
    delayed.runNow();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(delayed.isPending());
    delayed.runNow();
    spinFor(120);
    EXPECT_EQ(runs, 1) << "the scheduled run is spent";
}

TEST(DelayedAction, aZeroDelayStillRunsLaterOnTheMainQueue) {
    DelayedAction delayed(0);
    bool ran = false;
    delayed.run([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(waitUntil([&] { return ran; }));
}

// A pending action finds its way back to the DelayedAction that scheduled it; a copy or a
// moved-to object would leave it pointing at one that is gone.
static_assert(!std::is_copy_constructible_v<DelayedAction> && !std::is_move_constructible_v<DelayedAction>);

TEST(DelayedAction, aPendingActionOutlivesItsDelayedAction) {
    bool ran = false;
    {
        DelayedAction delayed(0.02);
        delayed.run([&] { ran = true; });
    }
    EXPECT_TRUE(waitUntil([&] { return ran; }));
}

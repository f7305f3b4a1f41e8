#include "StatisticsFixture.h"

#include <QtCore/QThread>

#include <atomic>

namespace {

struct Figure {
    int value = 0;
};

class StatisticsQueueTest : public StatisticsFixture {};

TEST_F(StatisticsQueueTest, ARefreshEndsQueuedAndRunningStatisticsWithOneSupersededCompletionEach) {
    std::atomic<bool> release{false};
    std::atomic<int> started{0};
    QList<std::pair<int, bool>> completions;
    for (int index = 0; index < 4; ++index) {
        statistics->start<Figure>(
            [&](const StatsRun& run) {
                ++started;
                // A long computation that tests its flag between items.
                while (!release && !run.cancelled())
                    QThread::msleep(1);
                return Figure{1};
            },
            [&completions, index](const Figure& figure, bool current) {
                completions.append({index, current});
                EXPECT_EQ(figure.value, 0) << "superseded results are never shown";
            });
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return started == 3; })) << "three at once";
    TestSupport::spinFor(50);
    EXPECT_EQ(started, 3);

    statistics->refresh();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return completions.size() == 4; }, 2000));
    TestSupport::spinFor(50);
    EXPECT_EQ(completions.size(), 4) << "exactly one completion per start";
    EXPECT_EQ(started, 3) << "the queued one never ran";
    for (const auto& [index, current] : completions)
        EXPECT_FALSE(current) << index;
}

TEST_F(StatisticsQueueTest, AStatisticStartedAfterTheRefreshShowsItsResult) {
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    record(work, at(2024, 3, 18, 9), 3600);
    ASSERT_TRUE(view->save());
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));

    std::atomic<bool> release{false};
    std::optional<bool> oldCurrent;
    statistics->start<Figure>(
        [&](const StatsRun&) {
            // Still running when the refresh comes: it finishes but is not shown.
            while (!release)
                QThread::msleep(1);
            return Figure{1};
        },
        [&](const Figure&, bool current) { oldCurrent = current; });
    TestSupport::spinFor(20);
    statistics->refresh();
    release = true;

    std::optional<StatisticsGenerator::WorkedHourBars::Result> bars;
    statistics->workedHourBars().start([&](const auto& result, bool current) {
        EXPECT_TRUE(current);
        bars = result;
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bars && oldCurrent; }));
    EXPECT_FALSE(*oldCurrent);
    ASSERT_EQ(bars->elements.size(), 1);
    EXPECT_EQ(bars->total, 3600);
}

TEST_F(StatisticsQueueTest, APlanForAPastPeriodAnswersEmptyWithoutAnOperation) {
    period(QDate(2024, 2, 1), QDate(2024, 2, 29));
    bool called = false;
    statistics->plannedTime().start([&](const auto& result, bool current) {
        called = true;
        EXPECT_TRUE(current);
        EXPECT_TRUE(result.elements.isEmpty());
    });
    EXPECT_FALSE(called) << "delivered later, on the main queue";
    EXPECT_EQ(statistics->operationQueue().operationCount(), 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return called; }));
}

TEST_F(StatisticsQueueTest, AnEmptyPlanAskedForBeforeARefreshIsSuperseded) {
    const struct {
        const char* sentence;
        QDate from;
        QDate to;
        bool revenue;
    } cases[] = {
        {"a past period", QDate(2024, 2, 1), QDate(2024, 2, 29), false},
        {"this month in revenue mode", QDate(2024, 3, 1), QDate(2024, 3, 31), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        preferences().setShowRevenue(c.revenue);
        period(c.from, c.to);
        std::optional<bool> answered;
        statistics->plannedTime().start([&](const auto&, bool current) { answered = current; });
        EXPECT_EQ(statistics->operationQueue().operationCount(), 0);
        statistics->refresh();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return answered.has_value(); }));
        EXPECT_FALSE(*answered) << "the worked hours it comes with are an older refresh's";
    }
}

} // namespace

#include "WidgetFixture.h"

#include "widget/Classes/VeltWidgetTimelineFactory.h"
#include "widget/Classes/WidgetModel.h"

#include "Plinth/Date.h"

namespace {

class WidgetFiguresTest : public WidgetFixture {
protected:
    // Wednesday 2026-03-11 and its week from Monday, 8 h expected on working days.
    static WidgetModel::DayMap week(const QList<double>& worked) {
        WidgetModel::DayMap days;
        for (int i = 0; i < 7; ++i) {
            const QDateTime day = at(2026, 3, 9 + i, 12);
            days.insert(day, {worked.value(i), i < 5 ? 28800.0 : 0.0});
        }
        return days;
    }
    static WidgetModel model(const QDateTime& date, const QList<QDateTime>& timers,
                             const WidgetModel::DayMap& days, const QDateTime& dayStart) {
        return WidgetModel(date, std::nullopt, timers, QColor(Qt::red), dayStart, dayStart.addSecs(9 * 3600),
                           days, days, true);
    }
};

TEST_F(WidgetFiguresTest, nothingTrackedStartsTheDayNowAndEndsItAfterTheExpectedTime) {
    const QDateTime ten = at(2026, 3, 11, 10);
    const WidgetModel m = model(ten, {}, week({0, 0, 0}), at(2026, 3, 11, 9));
    EXPECT_EQ(m.dayStartDate, ten);
    EXPECT_EQ(m.dayEndDate, at(2026, 3, 11, 18));
    EXPECT_EQ(m.todayDayProgress, 0);
    EXPECT_EQ(m.todayTimerColor.resolve(false).alpha(), 0);
    EXPECT_TRUE(m.todayDifferenceText().startsWith(QLatin1Char('-')));
}

// The shared record comes from another program: its figures may be anything.
TEST_F(WidgetFiguresTest, anExpectedTimeBeyondReachStillEndsTheDayOnItsSideOfNow) {
    const struct {
        const char* sentence;
        double expected;
        int side;
    } cases[] = {
        {"far ahead", 1e300, 1},
        {"far back", -1e300, -1},
        {"no number", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    const QDateTime ten = at(2026, 3, 11, 10);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        WidgetModel::DayMap days = week({0, 0, 0});
        days[at(2026, 3, 11, 12)].expected = row.expected;
        const WidgetModel m = model(ten, {}, days, at(2026, 3, 11, 9));
        ASSERT_TRUE(m.dayEndDate && m.dayEndDate->isValid());
        const qint64 seconds = ten.secsTo(*m.dayEndDate);
        EXPECT_EQ((seconds > 0) - (seconds < 0), row.side);
        EXPECT_LT(std::abs(m.dayEndDate->date().year() - 2026), 1000) << "a date the calendar can show";
    }
}

TEST_F(WidgetFiguresTest, runningTimerBeyondTheExpectedTimeTurnsTheRingIntoOvertime) {
    const QDateTime now = at(2026, 3, 11, 16);
    const WidgetModel m = model(now, {now.addSecs(-3 * 3600)}, week({8, 8, 6 * 3600}), at(2026, 3, 11, 9));
    EXPECT_NEAR(m.todayDayProgress, 1 / 1.125, 1e-9);
    EXPECT_NEAR(m.todayOvertimeProgress, 1 - 1 / 1.125, 1e-9);
    EXPECT_NEAR(m.todayTimerProgress, 0.375, 1e-9);
    EXPECT_EQ(m.todayOvertimeColor.resolve(false), WidgetColors::warning());
    EXPECT_EQ(m.todayBackgroundColor.resolve(false).alpha(), 0);
}

// A record written last week: neither the bars nor the totals count last week's work.
TEST_F(WidgetFiguresTest, periodChangeHidesLastPeriodsWorkInBarsAndTotals) {
    const QDateTime nextMonday = at(2026, 3, 16, 10);
    const WidgetModel m = model(nextMonday, {}, week({28800, 28800, 3600}), at(2026, 3, 13, 9));
    for (const auto& day : m.thisWeekWorkingTimes)
        EXPECT_EQ(day.worked, 0);
    EXPECT_EQ(m.weekTotal, 0);
    EXPECT_EQ(m.monthTotal, 61200);
    for (const auto& element : m.weekChartElements())
        EXPECT_EQ(element.bar1, 0);

    const QDateTime nextMonth = at(2026, 4, 1, 10);
    const WidgetModel april = model(nextMonth, {}, week({28800, 28800, 3600}), at(2026, 3, 13, 9));
    EXPECT_EQ(april.monthTotal, 0);
    EXPECT_EQ(april.weekTotal, 0);
}

TEST_F(WidgetFiguresTest, weekBarsKeepAMinimumAndStackOvertime) {
    const QDateTime friday = at(2026, 3, 13, 20);
    const WidgetModel m = model(friday, {}, week({1800, 10 * 3600, 0, 0, 0}), at(2026, 3, 13, 9));
    const auto bars = m.weekChartElements();
    ASSERT_EQ(bars.size(), 7);
    // Scale: the tallest day is 10 h.
    EXPECT_NEAR(bars[0].bar1 * 36000, 0.15 * 28800, 1e-6);
    EXPECT_NEAR(bars[1].bar1 * 36000, 28800, 1e-6);
    EXPECT_NEAR(bars[1].bar2 * 36000, 7200, 1e-6);
    EXPECT_EQ(bars[1].bar2Color.resolve(false), WidgetColors::warning());
    EXPECT_EQ(bars[1].hoursLabel, QStringLiteral("10"));
    EXPECT_EQ(bars[0].hoursLabel, QStringLiteral("0.5"));
}

TEST_F(WidgetFiguresTest, monthDotColoursFollowTheDifference) {
    struct Case {
        double worked;
        double expected;
        QColor color;
    };
    const QList<Case> cases = {
        {600, 30, WidgetColors::warning()},
        {28800 - 840, 28800, WidgetColors::allFine()},
        {28800 + 900, 28800, WidgetColors::warning()},
        {3600, 28800, WidgetColors::undertime()},
    };
    for (const Case& c : cases) {
        WidgetModel::DayMap days;
        days.insert(at(2026, 3, 10), {c.worked, c.expected});
        const WidgetModel m = model(at(2026, 3, 11, 10), {}, days, at(2026, 3, 11, 9));
        const auto dots = m.monthChartElements();
        const auto found =
            std::find_if(dots.begin(), dots.end(), [](const auto& d) { return d.label == "10"; });
        ASSERT_NE(found, dots.end());
        EXPECT_EQ(found->progressColor.resolve(false), c.color) << c.worked << " of " << c.expected;
    }
}

TEST_F(WidgetFiguresTest, monthGridCoversWholeWeeksWithNeighboursClear) {
    const WidgetModel m = model(at(2026, 3, 11, 10), {}, {}, at(2026, 3, 11, 9));
    const auto dots = m.monthChartElements();
    const QDateTime first = Date::startOfWeek(Date::startOfMonth(at(2026, 3, 11)));
    const QDateTime last = Date::endOfWeek(Date::endOfMonth(at(2026, 3, 11)));
    EXPECT_EQ(dots.size(), Date::numberOfDaysBetweenNotIncludingTime(first, last) + 1);
    EXPECT_EQ(dots.size() % 7, 0);
    EXPECT_EQ(dots.last().progressColor.resolve(false).alpha(), 0);
}

TEST_F(WidgetFiguresTest, timelineWithoutTimerHasTwoEntriesUntilTheEndOfTheDay) {
    const QDateTime now = at(2026, 3, 11, 14, 3, 20);
    const auto timeline =
        VeltWidgetTimelineFactory::makeTimeline(SharedDataRecord{}, true, std::nullopt, now);
    ASSERT_EQ(timeline.entries.size(), 2);
    EXPECT_EQ(timeline.entries[0].date(), now);
    EXPECT_EQ(timeline.entries[1].date(), now.addSecs(60));
    EXPECT_EQ(timeline.entries[0].relevance->score, 0);
    EXPECT_EQ(timeline.policy.kind, ReloadPolicy::Kind::after);
    EXPECT_EQ(timeline.policy.date, at(2026, 3, 11, 23, 59, 59));
    // No widget data: the standard working day.
    EXPECT_EQ(timeline.entries[0].model.todayTotal, 0);
}

TEST_F(WidgetFiguresTest, timelineWithTimersHasSixtyOneMinutesAndTheFirstTimersColour) {
    const QDateTime now = at(2026, 3, 11, 10, 0, 30);
    SharedDataRecord record;
    record.activeTimers = CloudKitSharedTimers{
        {timer("a", at(2026, 3, 11, 9, 15), 0x112233), timer("b", at(2026, 3, 11, 9, 45), 0xFF0000)}};
    const auto timeline = VeltWidgetTimelineFactory::makeTimeline(record, true, WidgetAppearance::dark, now);
    ASSERT_EQ(timeline.entries.size(), 61);
    EXPECT_EQ(timeline.entries.last().date(), now.addSecs(3600));
    EXPECT_EQ(timeline.policy.kind, ReloadPolicy::Kind::atEnd);
    for (const auto& entry : timeline.entries)
        EXPECT_EQ(entry.relevance->score, 100);
    EXPECT_EQ(timeline.entries[0].model.timerColor, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(timeline.entries[0].model.dayStartDate, at(2026, 3, 11, 9));
    EXPECT_EQ(timeline.entries[0].model.dayEndDate, at(2026, 3, 11, 18));
    // Each minute adds a minute for each running timer.
    EXPECT_NEAR(timeline.entries[1].model.totalLiveTime - timeline.entries[0].model.totalLiveTime, 120, 1e-6);
}

TEST_F(WidgetFiguresTest, timelineStepShowsTheLatestEntryAndWakesByThePolicy) {
    const QDateTime t0 = at(2026, 3, 11, 10);
    const QList<QDateTime> dates = {t0, t0.addSecs(60), t0.addSecs(120)};
    struct Case {
        QDateTime now;
        ReloadPolicy policy;
        int shown;
        std::optional<QDateTime> wakeUp;
        bool reload;
    };
    const QList<Case> cases = {
        {t0.addSecs(30), ReloadPolicy::atEnd(), 0, t0.addSecs(60), false},
        {t0.addSecs(60), ReloadPolicy::atEnd(), 1, t0.addSecs(120), false},
        {t0.addSecs(150), ReloadPolicy::atEnd(), 2, t0.addSecs(150), true},
        {t0.addSecs(150), ReloadPolicy::after(at(2026, 3, 11, 23, 59, 59)), 2, at(2026, 3, 11, 23, 59, 59),
         true},
        {t0.addSecs(150), ReloadPolicy::never(), 2, std::nullopt, false},
        {t0.addSecs(-30), ReloadPolicy::atEnd(), 0, t0.addSecs(60), false},
    };
    for (const Case& c : cases) {
        const TimelineStep step = TimelineStep::at(dates, c.policy, c.now);
        EXPECT_EQ(step.shownIndex, c.shown) << c.now.toString().toStdString();
        EXPECT_EQ(step.wakeUp, c.wakeUp) << c.now.toString().toStdString();
        EXPECT_EQ(step.reloadAtWakeUp, c.reload) << c.now.toString().toStdString();
    }
}

} // namespace

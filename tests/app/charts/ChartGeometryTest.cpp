#include "app/Classes/charts/ChartGeometry.h"

#include "ChartsFixture.h"

#include <cmath>
#include <limits>

namespace {

using namespace ChartGeometry;

class ChartGeometryTest : public ChartsFixture {};

class ChartGeometryGermanTest : public ChartsFixture {
protected:
    ChartGeometryGermanTest() : ChartsFixture(QLocale(QLocale::German, QLocale::Germany)) {}
};

} // namespace

TEST_F(ChartGeometryTest, SlotWidthIsWholePointsAtMost50AndTheSpacingFillsTheRest) {
    struct Case {
        double width;
        int slots;
        double elementWidth;
        double elementSpacing;
    };
    const Case cases[] = {
        {1140, 1, 570, 285},
        {1140, 7, 50, 1140.0 / 6 - 350.0 / 6},
        {1140, 31, 26, (1140 - 26 * 31) / 30.0},
        {1140, 366, 2, (1140 - 2 * 366) / 365.0},
        {100, 3, 23, (100 - 69) / 2.0},
    };
    for (const Case& c : cases) {
        const std::optional<SlotLayout> layout = slotLayout(c.width, c.slots);
        ASSERT_TRUE(layout) << c.slots;
        EXPECT_DOUBLE_EQ(layout->elementWidth, c.elementWidth) << c.slots;
        EXPECT_NEAR(layout->elementSpacing, c.elementSpacing, 1e-9) << c.slots;
        // The last slot ends at the right edge.
        if (c.slots > 1) {
            EXPECT_NEAR(elementStart(0, layout->elementWidth, layout->elementSpacing, c.slots - 1, c.slots) +
                            layout->elementWidth,
                        c.width, 1e-6);
        }
    }
    EXPECT_FALSE(slotLayout(1140, 0));
    EXPECT_FALSE(slotLayout(1140, -3));
    EXPECT_FALSE(slotLayout(0, 7));
    EXPECT_FALSE(slotLayout(std::numeric_limits<double>::quiet_NaN(), 7));
    // One slot alone stands after one spacing, centred.
    EXPECT_DOUBLE_EQ(elementStart(50, 570, 285, 0, 1), 335);
}

TEST_F(ChartGeometryTest, SlotCountsIncludeBothEndsAcrossClockChangesAndLeapDays) {
    struct Case {
        QDateTime start;
        QDateTime end;
        DateGroupingMode grouping;
        int slots;
    };
    const Case cases[] = {
        {at(2024, 3, 30, 0), at(2024, 4, 1, 23), DateGroupingMode::day, 3},   // clocks forward
        {at(2024, 10, 26, 0), at(2024, 10, 28, 0), DateGroupingMode::day, 3}, // clocks back
        {at(2024, 2, 28), at(2024, 3, 1), DateGroupingMode::day, 3},
        {at(2023, 2, 28), at(2023, 3, 1), DateGroupingMode::day, 2},
        {at(2024, 1, 1, 0), at(2024, 12, 31, 23), DateGroupingMode::day, 366},
        {at(2024, 5, 7), at(2024, 5, 7), DateGroupingMode::day, 1},
        {at(2024, 2, 1), at(2024, 2, 29), DateGroupingMode::month, 1},
        {at(2024, 1, 15), at(2024, 12, 1), DateGroupingMode::month, 12},
        {at(2024, 3, 1), at(2024, 3, 31), DateGroupingMode::week, 6}, // weeks from Sunday
        {at(2024, 3, 2), at(2024, 3, 1), DateGroupingMode::day, 0},
        {at(2024, 3, 2), at(2023, 3, 1), DateGroupingMode::month, 0},
        {QDateTime(), at(2024, 3, 1), DateGroupingMode::day, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slotCount(c.start, c.end, c.grouping), c.slots)
            << c.start.toString(Qt::ISODate).toStdString();
}

TEST_F(ChartGeometryTest, SlotDatesStepOneCalendarDayThroughBothClockChanges) {
    for (const QDate& change : {QDate(2024, 3, 31), QDate(2024, 10, 27)}) {
        const QDateTime start(change.addDays(-1), QTime(0, 0));
        const QList<QDateTime> dates = slotDates(start, DateGroupingMode::day, 3);
        ASSERT_EQ(dates.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dates[i].date(), change.addDays(i - 1));
            EXPECT_EQ(dates[i].time(), QTime(0, 0));
            EXPECT_EQ(elementIndex(dates[i].addSecs(22 * 3600 + 59 * 60), start, at(2024, 12, 31, 23),
                                   DateGroupingMode::day),
                      i);
        }
    }
    // Month steps from 31 January keep the last day of shorter months.
    const QList<QDateTime> months = slotDates(at(2024, 1, 31), DateGroupingMode::month, 3);
    EXPECT_EQ(months[1].date(), QDate(2024, 2, 29));
    EXPECT_EQ(months[2].date(), QDate(2024, 3, 31));
}

TEST_F(ChartGeometryGermanTest, ElementIndexMapsDatesToSlotsAndNothingOutsideThePeriod) {
    const QDateTime start = at(2024, 2, 28, 9); // a Wednesday
    const QDateTime end = at(2024, 3, 31, 23);
    struct Case {
        QDateTime date;
        DateGroupingMode grouping;
        std::optional<int> slot;
    };
    const Case cases[] = {
        {at(2024, 2, 28, 9), DateGroupingMode::day, 0},
        {at(2024, 2, 29, 23), DateGroupingMode::day, 1},
        {at(2024, 3, 1, 0), DateGroupingMode::day, 2},
        {at(2024, 3, 31, 3), DateGroupingMode::day, 32},
        {at(2024, 2, 28, 8), DateGroupingMode::day, std::nullopt},
        {at(2024, 4, 1, 0), DateGroupingMode::day, std::nullopt},
        {at(2024, 2, 28, 10), DateGroupingMode::week, 0},
        {at(2024, 3, 3, 22), DateGroupingMode::week, 0},
        {at(2024, 3, 4, 0), DateGroupingMode::week, 1},
        {at(2024, 2, 29), DateGroupingMode::month, 0},
        {at(2024, 3, 31, 22), DateGroupingMode::month, 1},
        {ChartElement().date, DateGroupingMode::day, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elementIndex(c.date, start, end, c.grouping), c.slot)
            << c.date.toString(Qt::ISODate).toStdString();
}

TEST_F(ChartGeometryGermanTest, SlotIndexAgreesWithElementIndexHourByHourThroughALeapYear) {
    for (const DateGroupingMode grouping :
         {DateGroupingMode::day, DateGroupingMode::week, DateGroupingMode::month}) {
        const QDateTime start = at(2024, 1, 3, 15);
        const QDateTime end = at(2024, 12, 30, 1);
        const SlotIndex index(start, end, grouping);
        EXPECT_EQ(index.count(), slotCount(start, end, grouping));
        for (QDateTime date = at(2024, 1, 1, 0); date < at(2025, 1, 2, 0); date = date.addSecs(7 * 3600 + 60))
            ASSERT_EQ(index.indexOf(date), elementIndex(date, start, end, grouping))
                << int(grouping) << " " << date.toString(Qt::ISODate).toStdString();
    }
    EXPECT_FALSE(
        SlotIndex(at(2024, 3, 2), at(2024, 3, 1), DateGroupingMode::day).indexOf(at(2024, 3, 1, 18)));
}

TEST_F(ChartGeometryTest, ValueRangeSumsStackedSlotsAndLeavesOutWhatCannotBeDrawn) {
    const QDateTime start = at(2024, 3, 1, 0);
    const QDateTime end = at(2024, 3, 7, 23);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QList<ChartElement> elements{element(at(2024, 3, 2), 3600), element(at(2024, 3, 2), 1800),
                                       element(at(2024, 3, 3), 4000), element(at(2024, 3, 4), nan),
                                       element(at(2024, 3, 4), inf),  element(at(2024, 2, 1), 90000),
                                       element(at(2024, 3, 5), -600)};
    const ValueRange stacked = valueRange(elements, true, start, end, DateGroupingMode::day, 7);
    EXPECT_DOUBLE_EQ(stacked.minimum, -600);
    EXPECT_DOUBLE_EQ(stacked.maximum, 5400 * 1.1);
    // Plain lines take every finite value, inside the period or not.
    const ValueRange plain = valueRange(elements, false, start, end, DateGroupingMode::day, 7);
    EXPECT_DOUBLE_EQ(plain.minimum, -600);
    EXPECT_DOUBLE_EQ(plain.maximum, 90000 * 1.1);

    const ValueRange empty = valueRange({}, true, start, end, DateGroupingMode::day, 7);
    EXPECT_EQ(empty.minimum, 0);
    EXPECT_EQ(empty.maximum, std::numeric_limits<double>::min() * 1.1);
    const ValueRange noSlot = valueRange(elements, true, end, start, DateGroupingMode::day, 0);
    EXPECT_EQ(noSlot.maximum, std::numeric_limits<double>::min() * 1.1);
}

TEST_F(ChartGeometryTest, ValueAxisStepsKeepTheLabelsApartAndClearOfTheTopEdge) {
    struct Case {
        const char* name;
        double min, max, height;
        bool money;
        QList<double> values;
    };
    const double lineHeight = 14.3;
    // A line at the very top edge lies within one line height of it and is left out.
    const Case cases[] = {
        {"ten hours on 200 points", 0, 36000, 200, false, {7200, 14400, 21600, 28800}},
        {"ten hours with the top tenth free", 0, 39600, 200, false, {7200, 14400, 21600, 28800, 36000}},
        {"twenty minutes", 0, 1200, 200, false, {900}},
        {"money by hundreds", 0, 550, 200, true, {100, 200, 300, 400, 500}},
        {"money to the top edge", 0, 500, 200, true, {100, 200, 300, 400}},
        {"little money, at most six labels", 0, 150, 200, true, {40, 80, 120}},
        {"low axis", 0, 36000, 60, false, {14400}},
        {"from a negative minimum", -3600, 32400, 200, false, {3600, 10800, 18000, 25200}},
        {"range of one", 5, 6, 200, false, {}},
        {"range not a number", 0, std::numeric_limits<double>::quiet_NaN(), 200, false, {}},
        {"infinite range", 0, std::numeric_limits<double>::infinity(), 200, false, {}},
        {"no height", 0, 36000, 0, false, {}},
    };
    for (const Case& c : cases) {
        QList<double> values;
        for (const ValueLine& line : valueLines(c.min, c.max, c.height, lineHeight, c.money))
            values.append(line.value);
        EXPECT_EQ(values, c.values) << c.name;
    }
    const QList<ValueLine> lines = valueLines(0, 36000, 200, lineHeight, false);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].y, 160);
    EXPECT_EQ(lines[3].y, 40);
}

TEST_F(ChartGeometryTest, DateLabelsShrinkThenThinOutAndHourLabelsSkipTheEighths) {
    struct Case {
        double elementWidth;
        double fontSize;
        bool thinned;
    };
    // Sample 20 points wide at 12, 15 at 9.
    const Case cases[] = {{30, 12, false}, {20, 12, false}, {18, 9, false}, {15, 9, false}, {10, 9, true}};
    for (const Case& c : cases) {
        const DateLabelPlan plan = dateLabelPlan(c.elementWidth, 12, 20, 15);
        EXPECT_EQ(plan.fontSize, c.fontSize) << c.elementWidth;
        EXPECT_EQ(plan.thinned, c.thinned) << c.elementWidth;
    }

    QList<int> wide;
    QList<int> narrow;
    for (int i = 0; i < 24; ++i) {
        if (hourLabelShown(i, true))
            wide.append(i);
        if (hourLabelShown(i, false))
            narrow.append(i);
    }
    EXPECT_EQ(wide, (QList<int>{0, 4, 8, 12, 16, 20}));
    EXPECT_EQ(narrow, (QList<int>{4, 12, 20}));
}

TEST_F(ChartGeometryGermanTest, CurrentPeriodComparesTheYearToo) {
    const QDateTime now = at(2026, 12, 17);
    struct Case {
        QDateTime date;
        DateGroupingMode grouping;
        bool current;
    };
    const Case cases[] = {
        {at(2026, 12, 17, 23), DateGroupingMode::day, true},
        {at(2025, 12, 17), DateGroupingMode::day, false},
        {at(2026, 12, 14, 0), DateGroupingMode::week, true},
        {at(2025, 12, 17), DateGroupingMode::week, false}, // week 51 of last year
        {at(2026, 12, 21), DateGroupingMode::week, false},
        {at(2026, 12, 1), DateGroupingMode::month, true},
        {at(2025, 12, 17), DateGroupingMode::month, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(currentPeriod(now, c.grouping).contains(c.date), c.current)
            << c.date.toString(Qt::ISODate).toStdString();
}

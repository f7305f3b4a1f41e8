#include "app/Classes/charts/PieChartGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PieChartGeometry;

TEST(PieChartGeometry, arcsRunClockwiseFromTwelveAndLeaveNoFiniteValuesOut) {
    struct Case {
        const char* what;
        QList<double> values;
        QList<Arc> expected;
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const QList<Case> cases = {
        {"1, 1 and 2 hours give quarters and a half", {3600, 3600, 7200}, {{0, 0.25}, {0.25, 0.5}, {0.5, 1}}},
        {"all zero gives empty arcs", {0, 0}, {{0, 0}, {0, 0}}},
        {"a NaN and an infinite value give empty arcs and leave the total alone",
         {3600, nan, inf, 3600},
         {{0, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 1}}},
    };
    for (const Case& c : cases) {
        const QList<Arc> result = arcs(c.values, total(c.values));
        ASSERT_EQ(result.size(), c.expected.size()) << c.what;
        for (qsizetype i = 0; i < result.size(); ++i) {
            EXPECT_NEAR(result[i].start, c.expected[i].start, 1e-9) << c.what << " arc " << i;
            EXPECT_NEAR(result[i].end, c.expected[i].end, 1e-9) << c.what << " arc " << i;
        }
    }
    EXPECT_EQ(total({0, 0}), emptyTotal);
}

TEST(PieChartGeometry, thePointerFindsTheRingOnlyBetweenItsEdges) {
    const QSizeF size(200, 200);
    struct Case {
        const char* what;
        QPointF position;
        std::optional<double> fraction;
    };
    const QList<Case> cases = {
        {"twelve o'clock on the ring", {100, 5}, 1.0},
        {"three o'clock", {195, 100}, 0.25},
        {"six o'clock", {100, 195}, 0.5},
        {"nine o'clock", {5, 100}, 0.75},
        {"the hole", {100, 100}, std::nullopt},
        {"inside the inner edge", {100, 75}, std::nullopt},
        {"outside the outer edge", {199, 199}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> fraction = fractionAt(c.position, size);
        ASSERT_EQ(fraction.has_value(), c.fraction.has_value()) << c.what;
        if (c.fraction) {
            EXPECT_NEAR(*fraction, *c.fraction, 1e-9) << c.what;
        }
    }
}

TEST(PieChartGeometry, theTotalShrinksAPointAtATimeUntilItFitsAndStopsAtAFloor) {
    // A text 10 points wide per point of font size.
    const auto width = [](double size) { return size * 10; };
    // 200 wide: 200 − 2 × 30 − 2 × 6 = 128 available, so 12 points fit.
    EXPECT_EQ(totalFontSize({200, 200}, 6, width), 12);
    EXPECT_EQ(totalFontSize({1000, 1000}, 6, width), 20);
    for (const QSizeF& size : {QSizeF(4, 4), QSizeF(0, 0), QSizeF(1, 1)})
        EXPECT_EQ(totalFontSize(size, 6, width), minimumTotalFontSize);
}

TEST(PieChartGeometry, legendRowsAndColumnsHaveFloors) {
    struct Case {
        const char* what;
        QSizeF size;
        int count;
        int rows;
        int columns;
    };
    // Lines of 12 points and 8 apart: (H + 8) / 20 lines, two of them free.
    const QList<Case> cases = {
        {"7 entries in 5 rows take two columns", {500, 132}, 7, 5, 2},
        {"12 entries in 5 rows would take three columns; 500 wide holds two", {500, 132}, 12, 5, 2},
        {"below 440 wide two columns fall back to one", {439, 132}, 7, 5, 1},
        {"room for exactly two lines still gives one row", {500, 32}, 7, 1, 2},
        {"room for no line gives one row, not a negative count", {500, 5}, 7, 1, 2},
        {"a zero size gives one row and one column", {0, 0}, 7, 1, 1},
        {"no entries keep one column", {500, 132}, 0, 5, 1},
    };
    for (const Case& c : cases) {
        const LegendLayout layout = legendLayout(c.size, 12, c.count);
        EXPECT_EQ(layout.rows, c.rows) << c.what;
        EXPECT_EQ(layout.columns, c.columns) << c.what;
    }
}

TEST(PieChartGeometry, legendEntriesFillAColumnThenStartTheNextAtTheTop) {
    const LegendLayout layout{5, 2};
    const QList<QPointF> origins = legendOrigins(layout, {500, 132}, 12, 7);
    // Five lines of 12 and four gaps of 8 are 92 high, centred in 132: y0 = 20.
    const QList<QPointF> expected = {{0, 20}, {0, 40}, {0, 60}, {0, 80}, {0, 100}, {260, 20}, {260, 40}};
    EXPECT_EQ(origins, expected);
    EXPECT_TRUE(legendOrigins(layout, {500, 132}, 12, 0).isEmpty());
}

TEST(PieChartGeometry, percentagesRoundHalvesAwayFromZeroAndSkipNoShare) {
    EXPECT_EQ(percentage(3600, 4 * 3600 + emptyTotal), 25);
    EXPECT_EQ(percentage(7200, 4 * 3600 + emptyTotal), 50);
    EXPECT_EQ(percentage(12.5, 100), 13);
    EXPECT_EQ(percentage(0, emptyTotal), 0);
    EXPECT_EQ(percentage(std::numeric_limits<double>::quiet_NaN(), 100), std::nullopt);
    EXPECT_EQ(percentage(std::numeric_limits<double>::infinity(), 100), std::nullopt);
}

TEST(PieChartGeometry, aLongLabelLeavesNoLeaderAndKeepsThePercentageInItsColumn) {
    // An entry 240 wide at (10, 20), lines 12 high, "50%" 24 wide.
    const LegendItem shortLabel = legendItem(10, 20, 240, 12, 24, 40);
    EXPECT_EQ(shortLabel.dot, QRectF(10, 20.5, 12, 12));
    EXPECT_EQ(shortLabel.labelX, 30);
    EXPECT_EQ(shortLabel.labelMaxWidth, 188);
    ASSERT_TRUE(shortLabel.leader);
    EXPECT_EQ(shortLabel.leader->first, QPointF(78, 27));
    EXPECT_EQ(shortLabel.leader->second, QPointF(218, 27));

    const LegendItem longLabel = legendItem(10, 20, 240, 12, 24, 400);
    EXPECT_EQ(longLabel.labelMaxWidth, 188);
    EXPECT_FALSE(longLabel.leader);
}

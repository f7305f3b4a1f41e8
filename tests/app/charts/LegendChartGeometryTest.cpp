#include "app/Classes/charts/LegendChartGeometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace LegendChartGeometry;

TEST(LegendChartGeometry, totalsCountOnlyFinitePositiveRowsThatAreNoTitles) {
    struct Case {
        const char* what;
        QList<Row> rows;
        double total;
    };
    const QList<Case> cases = {
        {"plain rows add up", {{false, 3600}, {false, 1800}}, 5400},
        {"titles are left out", {{true, 9000}, {false, 3600}}, 3600},
        {"a negative value adds nothing", {{false, -3600}, {false, 3600}}, 3600},
        {"NaN and infinite values add nothing",
         {{false, std::numeric_limits<double>::quiet_NaN()},
          {false, std::numeric_limits<double>::infinity()},
          {false, 3600}},
         3600},
        {"no rows leave the empty total", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(total(c.rows), c.total + 1e-16, 1e-9) << c.what;
}

TEST(LegendChartGeometry, barsShowTheirShareButNeverLessThanTwoPoints) {
    struct Case {
        const char* what;
        double value;
        double total;
        double width;
    };
    const QList<Case> cases = {
        {"a quarter of 200", 900, 3600, 50},
        {"all of it", 3600, 3600, 200},
        {"all values zero", 0, 1e-16, 2},
        {"a negative value", -3600, 3600, 2},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 3600, 2},
        {"an infinite total share", std::numeric_limits<double>::infinity(), 3600, 2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(barWidth(200, c.value, c.total), c.width) << c.what;
}

TEST(LegendChartGeometry, aTitleRowAfterTheFirstRowGetsAGapAboveIt) {
    // Rows 15 high, 8 apart.
    EXPECT_EQ(rowTops({{true, 0}, {false, 1}, {true, 0}, {false, 1}}, 15), (QList<double>{0, 23, 70, 93}));
    EXPECT_EQ(rowTops({{false, 1}, {false, 1}}, 15), (QList<double>{0, 23}));
    EXPECT_TRUE(rowTops({}, 15).isEmpty());
}

TEST(LegendChartGeometry, heightsCountRowsGapsAndTheCellsMargins) {
    EXPECT_EQ(height(15, 0, 0), 15 + 88);
    EXPECT_EQ(height(15, 3, 1), 3 * 15 + 2 * 8 + 24 + 88);
    EXPECT_EQ(height(15, 3, -1), 3 * 15 + 2 * 8 + 88);
}

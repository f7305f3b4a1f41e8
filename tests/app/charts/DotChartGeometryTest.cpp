#include "app/Classes/charts/DotChartGeometry.h"

#include "app/Classes/controls/NamedColors.h"

#include <gtest/gtest.h>

#include <limits>

using namespace DotChartGeometry;

TEST(DotChartGeometry, theLengthOfThePeriodChoosesTheCalendars) {
    struct Case {
        qint64 days;
        Kind kind;
        int columns, rows, count, across, down;
    };
    const QList<Case> cases = {
        {1, Kind::day, 1, 1, 1, 1, 1},      {2, Kind::week, 7, 1, 1, 1, 1},
        {7, Kind::week, 7, 1, 1, 1, 1},     {8, Kind::month, 7, 6, 1, 1, 1},
        {31, Kind::month, 7, 6, 1, 1, 1},   {32, Kind::month, 7, 6, 3, 3, 1},
        {92, Kind::month, 7, 6, 3, 3, 1},   {94, Kind::month, 7, 6, 12, 4, 3},
        {366, Kind::month, 7, 6, 12, 4, 3}, {367, Kind::none, 0, 0, 0, 0, 0},
        {0, Kind::none, 0, 0, 0, 0, 0},     {-5, Kind::none, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Calendars result = calendars(c.days);
        EXPECT_EQ(result.kind, c.kind) << c.days;
        EXPECT_EQ(result.columns, c.columns) << c.days;
        EXPECT_EQ(result.rows, c.rows) << c.days;
        EXPECT_EQ(result.count, c.count) << c.days;
        EXPECT_EQ(result.across, c.across) << c.days;
        EXPECT_EQ(result.down, c.down) << c.days;
    }
}

TEST(DotChartGeometry, calendarsLieTenPointsApart) {
    EXPECT_EQ(calendarFrames(calendars(365), {430, 320}), (QList<QRectF>{{0, 0, 100, 100},
                                                                         {110, 0, 100, 100},
                                                                         {220, 0, 100, 100},
                                                                         {330, 0, 100, 100},
                                                                         {0, 110, 100, 100},
                                                                         {110, 110, 100, 100},
                                                                         {220, 110, 100, 100},
                                                                         {330, 110, 100, 100},
                                                                         {0, 220, 100, 100},
                                                                         {110, 220, 100, 100},
                                                                         {220, 220, 100, 100},
                                                                         {330, 220, 100, 100}}));
    EXPECT_TRUE(calendarFrames(calendars(400), {430, 320}).isEmpty());
}

TEST(DotChartGeometry, cellsLieBetweenHeaderAndFooterAndThePointerFindsThem) {
    // 7 × 6 cells in 280 × 270: 40 × 40 each below the 18-point header.
    EXPECT_EQ(cellRect({280, 270}, 7, 6, 2, 3), QRectF(120, 98, 40, 40));
    EXPECT_EQ(cellIndexAt({280, 270}, 7, 6, {125, 100}), 17);
    EXPECT_EQ(cellIndexAt({280, 270}, 7, 6, {125, 5}), std::nullopt);
    EXPECT_EQ(cellIndexAt({280, 270}, 7, 6, {125, 262}), std::nullopt);
}

TEST(DotChartGeometry, dotsShowTheDayAgainstItsTarget) {
    const double dotMax = 30;
    const QColor override = QColor(0x12, 0x34, 0x56);
    struct Case {
        const char* what;
        double value;
        double optimal;
        std::optional<QColor> colorOverride;
        QColor color;
        double diameter;
    };
    const QList<Case> cases = {
        {"within a quarter of an hour of the target", 28000, 28800, std::nullopt,
         NamedColors::named("textStateAllFine"), 25 * (28000.0 / 28800 * 0.8 + 0.2) + 5},
        {"above the target", 36000, 28800, std::nullopt, NamedColors::named("textStateWarning"), 30},
        {"below the target", 14400, 28800, std::nullopt, NamedColors::named("textStateNeutral", 0.8),
         25 * 0.6 + 5},
        {"nothing on a working day", 0, 28800, std::nullopt, NamedColors::named("titleColor", 0.9), 2},
        {"no target, a value and an override", 3600, 0, override, override, 30},
        {"no target and a value", 3600, 0, std::nullopt, NamedColors::named("textStateWarning"), 30},
        {"no target and nothing", 0, 0, std::nullopt, NamedColors::named("titleColor", 0.3), 2},
    };
    for (const Case& c : cases) {
        const std::optional<Dot> result = dot(c.value, c.optimal, c.colorOverride, dotMax);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->color, c.color) << c.what;
        EXPECT_NEAR(result->diameter, c.diameter, 1e-9) << c.what;
    }
    // A small working-day dot on a roomy cell is 5 − 0.6 × (dotMax − 5), never below 2.
    EXPECT_NEAR(dot(0, 28800, std::nullopt, 8)->diameter, 5 - 0.6 * 3, 1e-9);
    EXPECT_FALSE(dot(std::numeric_limits<double>::quiet_NaN(), 28800, std::nullopt, dotMax));
    EXPECT_FALSE(dot(3600, std::numeric_limits<double>::infinity(), std::nullopt, dotMax));
}

TEST(DotChartGeometry, smallCellsDropTheDayNumbersAndTheLabelSize) {
    const QSizeF thirteen(12, 12);
    // 7 × 6 cells of 40 × 40: m = min(40 − 24, 40) = 16, dotMax 12 < 16: numbers shown.
    const CellMetrics roomy = cellMetrics({280, 270}, 7, 6, thirteen);
    EXPECT_EQ(roomy.labelFontSize, 10);
    EXPECT_EQ(roomy.dotMax, 12);
    EXPECT_EQ(roomy.dotShift, 4);
    EXPECT_TRUE(roomy.showsDayNumbers);
    // Cells 14 × 20: m = min(20 − 24, 14) ≤ 5, so m = 14, dotMax 10, no numbers; 14 · 0.8 ≤ 12.
    const CellMetrics tight = cellMetrics({98, 150}, 7, 6, thirteen);
    EXPECT_EQ(tight.labelFontSize, 8);
    EXPECT_EQ(tight.dotMax, 10);
    EXPECT_EQ(tight.dotShift, 0);
    EXPECT_FALSE(tight.showsDayNumbers);
}

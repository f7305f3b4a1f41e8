#include "app/Classes/charts/TextChartGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace TextChartGeometry;

TEST(TextChartGeometry, wideChartsPutAllFiguresInOneRowOthersUseThreeColumns) {
    struct Case {
        const char* what;
        QSizeF size;
        int count;
        QList<QRectF> frames;
    };
    const QList<Case> cases = {
        {"five figures in a wide chart",
         {1080, 100},
         5,
         {{0, 0, 200, 100}, {220, 0, 200, 100}, {440, 0, 200, 100}, {660, 0, 200, 100}, {880, 0, 200, 100}}},
        {"five figures in a square chart",
         {340, 340},
         5,
         {{0, 0, 100, 170},
          {120, 0, 100, 170},
          {240, 0, 100, 170},
          {0, 170, 100, 170},
          {120, 170, 100, 170}}},
        {"exactly four times as wide as high", {400, 100}, 1, {{0, 0, 120, 100}}},
        {"no figures", {400, 100}, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellFrames(c.size, c.count), c.frames) << c.what;
}

TEST(TextChartGeometry, theCountUpEndsAfterTwentyFourRefreshes) {
    Step step;
    int refreshes = 0;
    while (!step.finished && refreshes < 1000) {
        step = nextStep(step.progress);
        ++refreshes;
    }
    EXPECT_EQ(refreshes, 24);
    EXPECT_EQ(step.progress, 1);
    EXPECT_NEAR(nextStep(0).progress, 0.175, 1e-12);
}

TEST(TextChartGeometry, newFiguresCountFromTheOldOnes) {
    EXPECT_EQ(countedValue(0, 3600, 0), 0);
    EXPECT_EQ(countedValue(1800, 3600, 0.5), 2700);
    EXPECT_EQ(countedValue(3600, 1800, 1), 1800);
}

TEST(TextChartGeometry, figureAndCaptionShrinkUntilTheyFitAndStopAtAFloor) {
    // 5 points of width per point of size on one line; the caption wraps into lines of the
    // cell's width, each 1.2 times the size high.
    const auto figureWidth = [](double size) { return size * 5; };
    EXPECT_EQ(figureFontSize(1000, figureWidth), mainFontSize);
    EXPECT_EQ(figureFontSize(100, figureWidth), 20);
    EXPECT_EQ(figureFontSize(199, figureWidth), 39);
    EXPECT_EQ(figureFontSize(34, figureWidth), 6);
    EXPECT_EQ(figureFontSize(35, figureWidth), 7);
    EXPECT_EQ(figureFontSize(0, figureWidth), minimumFontSize);
    EXPECT_EQ(figureFontSize(-50, figureWidth), minimumFontSize);
    // Widths that do not grow in proportion to the size: the largest size that fits all the same.
    EXPECT_EQ(figureFontSize(130, [](double size) { return size * 5 + 30; }), 20);
    EXPECT_EQ(figureFontSize(80, [](double size) { return size * 5 - 20; }), 20);

    const auto caption = [](const QSizeF& cell) {
        return [cell](double size) {
            const double width = size * 10;
            const double lines = cell.width() > 0 ? std::ceil(width / cell.width()) : 1e9;
            return QSizeF(std::min(width, std::max(cell.width(), 1.0)), lines * size * 1.2);
        };
    };
    EXPECT_EQ(captionFontSize({1000, 1000}, caption({1000, 1000})), labelFontSize);
    // In a cell 200 × 50 the caption may be 20 high: one line of 16 points is 19.2.
    EXPECT_EQ(captionFontSize({200, 50}, caption({200, 50})), 16);
    // 200 × 40: 16 high at most: one line of 13 points; 100 × 40: one line of 10 points.
    EXPECT_EQ(captionFontSize({200, 40}, caption({200, 40})), 13);
    EXPECT_EQ(captionFontSize({100, 40}, caption({100, 40})), 10);
    EXPECT_EQ(captionFontSize({0, 0}, caption({0, 0})), minimumFontSize);
}

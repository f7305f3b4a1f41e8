#include "app/Classes/charts/TeamMemberWorkloadGeometry.h"

#include "app/Classes/controls/NamedColors.h"

#include <gtest/gtest.h>

using namespace TeamMemberWorkloadGeometry;

TEST(TeamMemberWorkloadGeometry, membersStackTheirBlocksOfSixteenCellsARow) {
    // 16 columns in 1,000 points: (1000 − 45) / 16 = 59.6875 each.
    const std::optional<Grid> two = grid(20, 2, 1000);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->top, 40);
    EXPECT_EQ(two->columns, 16);
    EXPECT_EQ(two->rows, 2);
    EXPECT_EQ(two->blockHeight, 130);
    EXPECT_EQ(cellRect(*two, 0, 0), QRectF(0, 40, 59.6875, 40));
    EXPECT_EQ(cellRect(*two, 0, 17), QRectF(62.6875, 90, 59.6875, 40));
    EXPECT_EQ(cellRect(*two, 1, 0), QRectF(0, 170, 59.6875, 40));

    const std::optional<Grid> one = grid(7, 1, 207);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->top, 0);
    EXPECT_EQ(one->columns, 7);
    EXPECT_EQ(one->cellWidth, 27);
    EXPECT_EQ(cellRect(*one, 0, 6), QRectF(180, 0, 27, 40));

    EXPECT_FALSE(grid(0, 2, 1000));
    EXPECT_FALSE(grid(7, 0, 1000));
}

TEST(TeamMemberWorkloadGeometry, theValueFontDropsStepByStepToEightPoints) {
    // "99,9" 2.5 points wide per point of size.
    const auto width = [](double size) { return size * 2.5; };
    EXPECT_EQ(valueFontSize(30, width), 12);
    EXPECT_EQ(valueFontSize(29, width), 10);
    EXPECT_EQ(valueFontSize(24, width), 9);
    EXPECT_EQ(valueFontSize(20, width), 8);
    EXPECT_EQ(valueFontSize(0, width), 8);
}

TEST(TeamMemberWorkloadGeometry, hoursAreColouredByTheirExpectedTime) {
    const QColor sick = QColor(0x87, 0xC1, 0x24);
    const QColor pale = QColor(0xF4, 0xF4, 0xF4);
    const QColor deep = QColor(0x20, 0x20, 0x60);
    struct Case {
        const char* what;
        double actual;
        double expected;
        bool dimmed;
        std::optional<QColor> colorOverride;
        QColor color;
    };
    const QList<Case> cases = {
        {"within 900 s", 28000, 28800, false, std::nullopt, NamedColors::named("textStateAllFine")},
        {"899 s short", 27901, 28800, false, std::nullopt, NamedColors::named("textStateAllFine")},
        {"900 s short", 27900, 28800, false, std::nullopt, NamedColors::named("textStateNeutral")},
        {"over", 30000, 28800, false, std::nullopt, NamedColors::named("textStateWarning")},
        {"under", 3600, 28800, false, std::nullopt, NamedColors::named("textStateNeutral")},
        {"nothing on a working day", 0, 28800, false, std::nullopt, NamedColors::named("titleColor", 0.4)},
        {"nothing expected or tracked", 0, 0, false, std::nullopt, NamedColors::named("titleColor", 0.3)},
        {"tracked when nothing was expected", 1800, 0, false, std::nullopt,
         NamedColors::named("textStateWarning")},
        {"hours on a pale absence are dark", 3600, 28800, false, pale, QColor(0x10, 0x10, 0x10)},
        {"hours on a deep absence are light", 3600, 28800, false, deep, QColor(0xFF, 0xFF, 0xFF)},
        {"an absence without hours", 0, 28800, false, sick, NamedColors::named("titleColor")},
        {"a weekend ignores the override", 3600, 0, true, sick, NamedColors::named("textStateWarning")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueColor(c.actual, c.expected, c.dimmed, c.colorOverride), c.color) << c.what;
}

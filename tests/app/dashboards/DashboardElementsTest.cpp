#include "app/Classes/dashboards/DashboardElements.h"

#include "PlinthWidgets/Color.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace DashboardView;

QList<BreakdownElement> parts(const QList<double>& values) {
    QList<BreakdownElement> list;
    for (double value : values)
        list.append({QUuid::createUuid(), QString::number(value), value, std::nullopt});
    return list;
}

TEST(DashboardElementsTest, TheBreakdownShowsTheBigPartsAndFoldsTheRest) {
    const QColor base(200, 100, 0);
    const QColor dark = Color::mixed(base, Qt::black, 0.7);
    struct Case {
        const char* sentence;
        QList<double> values;
        int width;
        QList<double> shown;
        QList<double> shares;
        QList<double> shades;
    };
    const QList<Case> cases = {
        {"small parts over a tenth become one remainder",
         {50, 30, 8, 7, 5},
         600,
         {50, 30, 20},
         {0.5, 0.3, 0.2},
         {0, 1.0 / 6, 2.0 / 6}},
        {"small parts of a twentieth are dropped",
         {60, 35, 5},
         600,
         {60, 35},
         {60.0 / 95, 35.0 / 95},
         {0, 1.0 / 6}},
        {"below 500 points four parts show before the remainder",
         {30, 20, 15, 13, 12, 10},
         450,
         {30, 20, 15, 13, 22},
         {0.3, 0.2, 0.15, 0.13, 0.22},
         {0, 0.25, 0.5, 0.75, 1}},
        {"from 500 points six parts show",
         {30, 20, 15, 13, 12, 10},
         500,
         {30, 20, 15, 13, 12, 10},
         {0.3, 0.2, 0.15, 0.13, 0.12, 0.1},
         {0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6}},
        {"eleven equal parts are one remainder over the whole bar",
         QList<double>(11, 1.0),
         600,
         {11},
         {1},
         {0}},
        {"small parts of exactly a tenth are dropped", {90, 6, 4}, 600, {90}, {1}, {0}},
        {"the larger part comes first", {40, 60}, 600, {60, 40}, {0.6, 0.4}, {0, 1.0 / 6}},
        {"nothing to share draws nothing", {0, 0}, 600, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const QList<BreakdownElement> prepared = preparedBreakdownElements(parts(c.values), base, c.width);
        ASSERT_EQ(prepared.size(), c.shown.size()) << c.sentence;
        for (qsizetype i = 0; i < prepared.size(); ++i) {
            EXPECT_DOUBLE_EQ(prepared[i].value, c.shown[i]) << c.sentence << " #" << i;
            EXPECT_NEAR(prepared[i].percentage, c.shares[i], 1e-12) << c.sentence << " #" << i;
            EXPECT_EQ(prepared[i].renderedColor, Color::mixed(base, dark, c.shades[i]))
                << c.sentence << " #" << i;
        }
    }
    const QList<BreakdownElement> folded = preparedBreakdownElements(parts({50, 30, 8, 7, 5}), base, 600);
    EXPECT_EQ(folded.last().text, QStringLiteral("Other"));
}

TEST(DashboardElementsTest, SegmentsAreRoundedAtTheEndsOfTheBarAndKeepTheirOwnColour) {
    QList<BreakdownElement> list = parts({10, 60, 30});
    list[0].color = QColor(Qt::red);
    const QList<BreakdownElement> prepared = preparedBreakdownElements(list, QColor(Qt::blue), 600);
    ASSERT_EQ(prepared.size(), 3);
    EXPECT_EQ(breakdownSegmentCorners(prepared[0], prepared), topLeft | bottomLeft);
    EXPECT_EQ(breakdownSegmentCorners(prepared[1], prepared), 0);
    EXPECT_EQ(breakdownSegmentCorners(prepared[2], prepared), topRight | bottomRight);
    EXPECT_EQ(prepared[2].renderedColor, QColor(Qt::red)) << "its own colour at the third place";
    EXPECT_EQ(breakdownLabelLeadingInset(prepared[0], prepared), 6);
    EXPECT_EQ(breakdownLabelLeadingInset(prepared[1], prepared), 2);

    const QList<BreakdownElement> alone = preparedBreakdownElements(parts({5}), QColor(Qt::blue), 600);
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(breakdownSegmentCorners(alone[0], alone), topLeft | bottomLeft | topRight | bottomRight);
    EXPECT_EQ(alone[0].renderedColor, QColor(Qt::blue));
}

TEST(DashboardElementsTest, PercentagesRoundHalvesAwayFromZeroAndShowNoTextForNoNumber) {
    const QList<std::pair<double, QString>> cases = {
        {0.125, "13%"},
        {0.124, "12%"},
        {0.994, "99%"},
        {0.995, "100%"},
        {1.5, "150%"},
        {-0.03, "-3%"},
        {-0.125, "-13%"},
        {0, "0%"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& [ratio, text] : cases)
        EXPECT_EQ(percentText(ratio), text) << ratio;
}

TEST(DashboardElementsTest, PieSharesAreOfTheSumAndZeroWhenThereIsNone) {
    auto shares = [](const QList<double>& values) {
        QList<PieElement> list;
        for (double value : values)
            list.append({QUuid::createUuid(), QString(), value, 0.7});
        QStringList texts;
        for (const PieElement& element : normalizedPieElements(list))
            texts.append(percentText(element.percentage));
        return texts;
    };
    EXPECT_EQ(shares({1, 7}), (QStringList{"13%", "88%"}));
    EXPECT_EQ(shares({1, 1, 2}), (QStringList{"25%", "25%", "50%"}));
    EXPECT_EQ(shares({60}), QStringList{"100%"});
    EXPECT_EQ(shares({0, 0, 0, 0}), (QStringList{"0%", "0%", "0%", "0%"}));
    EXPECT_TRUE(shares({}).isEmpty());
}

} // namespace

#include "app/Classes/statistics/StatisticsChartItem.h"
#include "app/Classes/charts/ChartBaseView.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlainChart : public ChartBaseView {
public:
    PlainChart() = default;
};

class StatisticsChartItemTest : public ::testing::Test {
protected:
    StatisticsChartItemTest() {
        first.resize(400, 300);
        second.resize(400, 300);
    }

    StatisticsChartItem first;
    StatisticsChartItem second;
    std::unique_ptr<PlainChart> chart = std::make_unique<PlainChart>();
    std::unique_ptr<PlainChart> other = std::make_unique<PlainChart>();
};

TEST_F(StatisticsChartItemTest, TheChartFillsTheCardBelowItsTexts) {
    chart->setTitle(AttributedString(QStringLiteral("Worked hours: 02:00")));
    first.setChart(chart.get());
    first.setChart(chart.get());
    EXPECT_EQ(first.findChildren<PlainChart*>().size(), 1) << "shown once when set twice";
    EXPECT_TRUE(first.titleLabel().text().contains(QStringLiteral("Worked hours: 02:00")));
    chart->setSubtitle(AttributedString(QStringLiteral("Planned: 01:00")));
    EXPECT_TRUE(first.subtitleLabel().text().contains(QStringLiteral("Planned: 01:00")));

    const QRect area = chart->geometry();
    EXPECT_EQ(area.left(), 18);
    EXPECT_EQ(area.right() + 1, 400 - 18);
    EXPECT_EQ(area.bottom() + 1, 300 - 18);
    EXPECT_EQ(area.top(), first.subtitleLabel().geometry().bottom() + 1 + 10);
    EXPECT_EQ(first.titleLabel().geometry().right() + 1, 400 - 18) << "the title hugs the right edge";
}

TEST_F(StatisticsChartItemTest, AChartMovesToTheCardThatShowsItLast) {
    first.setChart(chart.get());
    second.setChart(chart.get());
    EXPECT_EQ(chart->parentWidget(), &second);
    EXPECT_EQ(chart->container(), &second);
    first.setChart(other.get());
    EXPECT_EQ(chart->parentWidget(), &second) << "the first card does not take it back";
    EXPECT_EQ(other->parentWidget(), &first);
}

TEST_F(StatisticsChartItemTest, NoChartKeepsTheTexts) {
    chart->setTitle(AttributedString(QStringLiteral("Breaks: 00:30")));
    first.setChart(chart.get());
    first.setChart(nullptr);
    EXPECT_EQ(chart->parentWidget(), nullptr);
    EXPECT_TRUE(first.titleLabel().text().contains(QStringLiteral("Breaks: 00:30")));
    EXPECT_TRUE(first.findChildren<PlainChart*>().isEmpty());
}

} // namespace

#include "app/Classes/charts/TeamMemberWorkloadChart.h"

#include "ChartViewFixture.h"

#include "app/Classes/controls/NamedColors.h"

#include "Plinth/Clock.h"

#include <cmath>
#include <memory>

class TeamMemberWorkloadChartTest : public ChartViewFixture {
protected:
    void SetUp() override {
        ChartViewFixture::SetUp();
        chart.reset(PlatformView::create<TeamMemberWorkloadChart>());
        chart->resize(1000, 300);
        chart->setRightClickHandler(
            [this](const QDateTime& date, const QPointF&) { rightClicked.append(date); });
    }
    void TearDown() override {
        Clock::setNowForTesting(QDateTime());
        ChartViewFixture::TearDown();
    }

    // Pixels of the highlight colour in the date line of cell `day` of a one-member chart.
    int highlightedPixels(const QImage& image, int day) const {
        const QColor highlight = NamedColors::named("titleHighlightColor");
        const QRectF cell = chart->cellDateToRect()[0][day].second;
        int count = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = int(cell.left()); x < int(cell.right()); ++x) {
                const QColor pixel = image.pixelColor(x, int(cell.top()) + y);
                const int distance = std::abs(pixel.red() - highlight.red()) +
                                     std::abs(pixel.green() - highlight.green()) +
                                     std::abs(pixel.blue() - highlight.blue());
                if (distance < 60)
                    ++count;
            }
        }
        return count;
    }

    // 20 days from Monday 4 March 2024, eight hours expected on working days.
    static TeamMemberWorkloadChartElement member(const QString& name) {
        TeamMemberWorkloadChartElement element;
        element.name = name;
        for (int i = 0; i < 20; ++i) {
            TeamMemberWorkloadChartElement::WorkingDay day;
            day.date = at(2024, 3, 4 + i);
            day.expected = Date::isWeekendDate(day.date) ? 0 : 28800;
            day.actual = 3600;
            element.data.append(day);
        }
        return element;
    }

    std::unique_ptr<TeamMemberWorkloadChart> chart;
    QList<QDateTime> rightClicked;
    const QColor sick{0x87, 0xC1, 0x24};
};

TEST_F(TeamMemberWorkloadChartTest, membersStackUnderTheirNamesAndRightClicksFindTheCellsLastDrawn) {
    mouse(*chart, QEvent::MouseButtonPress, {5, 45}, Qt::RightButton);
    EXPECT_TRUE(rightClicked.isEmpty()) << "nothing drawn yet";

    chart->elements = {member("Ada"), member("Grace")};
    paint(*chart);
    ASSERT_EQ(chart->cellDateToRect().size(), 2);
    EXPECT_EQ(chart->cellDateToRect()[0][0], std::make_pair(at(2024, 3, 4), QRectF(0, 40, 59.6875, 40)));
    EXPECT_EQ(chart->cellDateToRect()[1][17].second, QRectF(62.6875, 220, 59.6875, 40));
    EXPECT_EQ(TeamMemberWorkloadChart::neededHeight(2, 20, 1000), 260);

    mouse(*chart, QEvent::MouseButtonPress, {65, 225}, Qt::RightButton);
    EXPECT_EQ(rightClicked, (QList<QDateTime>{at(2024, 3, 21)}));
    rightClicked.clear();
    mouse(*chart, QEvent::MouseButtonPress, {61, 45}, Qt::RightButton);
    mouse(*chart, QEvent::MouseButtonPress, {5, 20}, Qt::RightButton);
    EXPECT_TRUE(rightClicked.isEmpty()) << "between cells and on the name";
}

TEST_F(TeamMemberWorkloadChartTest, anAbsenceColoursItsWorkingDayButNotItsWeekend) {
    TeamMemberWorkloadChartElement ada = member("Ada");
    ada.data[1].colorOverride = sick;
    ada.data[5].colorOverride = sick;
    chart->elements = {ada};
    const QImage image = paint(*chart);
    // One member: the grid starts at the top; each box lies 20 points below its cell's top.
    EXPECT_EQ(image.pixelColor(62 + 3, 30), sick) << "Tuesday";
    EXPECT_NE(image.pixelColor(int(5 * 62.6875) + 3, 30), sick) << "Saturday";
}

TEST_F(TeamMemberWorkloadChartTest, membersWithoutDaysShowTheHintAndNoMembersShowNothing) {
    TeamMemberWorkloadChartElement empty;
    empty.name = QStringLiteral("Ada");
    chart->elements = {empty};
    paint(*chart);
    EXPECT_TRUE(chart->showNoDataHint());
    EXPECT_TRUE(chart->cellDateToRect().isEmpty());
    chart->elements = {};
    chart->setShowNoDataHint(false);
    paint(*chart);
    EXPECT_FALSE(chart->showNoDataHint());
}

TEST_F(TeamMemberWorkloadChartTest, theCurrentDayOrWeekOfThisYearIsHighlighted) {
    Clock::setNowForTesting(at(2024, 3, 6, 12));
    chart->elements = {member("Ada")};
    const QImage days = paint(*chart);
    EXPECT_GT(highlightedPixels(days, 2), 0) << "Wednesday 6 March";
    EXPECT_EQ(highlightedPixels(days, 3), 0);

    // Week 10 of 2023 and week 10 of 2024.
    TeamMemberWorkloadChartElement weeks;
    weeks.name = QStringLiteral("Ada");
    for (const QDateTime& date : {at(2023, 3, 8), at(2024, 3, 6)})
        weeks.data.append({date, 144000, 144000, std::nullopt});
    chart->elements = {weeks};
    chart->groupingMode = DateGroupingMode::week;
    const QImage image = paint(*chart);
    EXPECT_EQ(highlightedPixels(image, 0), 0) << "the same week of last year";
    EXPECT_GT(highlightedPixels(image, 1), 0);
}

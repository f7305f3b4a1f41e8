#include "app/Classes/charts/TeamMemberWorkloadChart.h"

#include "ChartViewFixture.h"

#include "app/Classes/shell/NamedColors.h"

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

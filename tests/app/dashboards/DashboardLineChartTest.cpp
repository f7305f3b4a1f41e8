#include "app/Classes/dashboards/DashboardLineChart.h"

#include "app/Classes/charts/Chart.h"
#include "app/Classes/charts/ChartContent.h"
#include "app/Classes/charts/ChartContentLine.h"
#include "app/Classes/charts/VerticalNumericAxis.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DashboardLineChartTest, EveryUpdateReachesTheOneChartItsContentAndItsValueAxis) {
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    DashboardView::LineChart line;
    Chart* chart = line.chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_NE(dynamic_cast<ChartContentLine*>(chart->chartContent()), nullptr);
    EXPECT_NE(chart->eventAxis(), nullptr);
    ChartElement point;
    point.date = QDateTime(QDate(2024, 3, 5), QTime(12, 0));
    point.value = 3600;
    const DashboardView::LineChart::Values values{{point},
                                                  QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                                  QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)),
                                                  DateGroupingMode::week,
                                                  true};
    line.update(values);
    EXPECT_EQ(line.chart(), chart) << "made once";
    EXPECT_EQ(chart->groupingMode(), DateGroupingMode::week);
    EXPECT_EQ(chart->startDate(), values.startDate);
    EXPECT_EQ(chart->endDate(), values.endDate);
    EXPECT_TRUE(chart->verticalAxis()->showRevenue());
    ASSERT_EQ(chart->chartContent()->elements().size(), 1);
    EXPECT_EQ(chart->chartContent()->elements().first().value, 3600);

    line.update({{}, values.startDate, values.endDate, DateGroupingMode::day, false});
    EXPECT_FALSE(chart->verticalAxis()->showRevenue()) << "the switch alone reaches the axis";
    EXPECT_TRUE(chart->chartContent()->elements().isEmpty());
}

} // namespace

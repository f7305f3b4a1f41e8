#include "StatisticsFixture.h"

#include "app/Classes/statistics/ChartConfigurator.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/Localization.h"

#include <QtCore/QThread>

namespace {

class ChartConfiguratorTest : public StatisticsFixture {
protected:
    void SetUp() override {
        StatisticsFixture::SetUp();
        configurator = std::make_unique<ChartConfigurator>(*statistics, *model);
        configurator->setChartFilled([this](const StatisticsChartFill& fill) { fills.append(fill); });
    }
    void TearDown() override {
        configurator.reset();
        StatisticsFixture::TearDown();
    }

    void choose(qint64 charts) {
        preferences().setStatisticCharts(charts);
        configurator->reloadCharts();
    }
    // Width and height of every item.
    QList<QSizeF> sizes(double width) const {
        QList<QSizeF> all;
        for (qsizetype index = 0; index < configurator->renderedChartTypes().size(); ++index)
            all.append(configurator->sizeForItem(index, width));
        return all;
    }

    std::unique_ptr<ChartConfigurator> configurator;
    QList<StatisticsChartFill> fills;
};

TEST_F(ChartConfiguratorTest, ChoiceGivesTheDisplayOrder) {
    using T = ChartType;
    EXPECT_EQ(chartTypesInDisplayOrder(255),
              (QList<T>{T::workedHoursBar, T::workloadDot, T::overtimeText, T::legendPie, T::legend,
                        T::memberWorkloadChart, T::workingTimes, T::breaks}));
    EXPECT_EQ(chartTypesInDisplayOrder(96), (QList<T>{T::workingTimes, T::breaks}));
    EXPECT_TRUE(chartTypesInDisplayOrder(0).isEmpty());
    EXPECT_EQ(chartTypesInDisplayOrder(256 + 2), (QList<T>{T::workloadDot})) << "bits above 128 are ignored";
}

TEST_F(ChartConfiguratorTest, ItemsFormRowsOfTheColumnsThatFit) {
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    configurator->setLegendHeight([](const QList<BasicChartElement>&) { return 150.0; });
    choose(255);
    struct Case {
        double width;
        QList<QSizeF> sizes;
    };
    // Spacing 16: a column unit of floor((W - 16) / C); the team row of one member and 30
    // day units has two lines of cells.
    const QList<Case> cases{
        {1200,
         {{772, 360},
          {378, 360},
          {1166, 200},
          {1166, 360},
          {1166, 150},
          {1166, 178},
          {378, 200},
          {772, 200}}},
        {1000,
         {{968, 360}, {476, 360}, {476, 360}, {968, 360}, {968, 150}, {968, 178}, {476, 200}, {476, 200}}},
        {800,
         {{768, 300}, {768, 360}, {768, 360}, {768, 240}, {768, 150}, {768, 178}, {768, 200}, {768, 200}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(sizes(row.width), row.sizes);
    }
}

// The card holds the lines of 16 cells the chart draws for the period's units, whatever
// their number: one member's card is 40 per line, 10 between lines and 88 around them.
TEST_F(ChartConfiguratorTest, TheTeamWorkloadCardHoldsEveryLineOfCellsTheChartDraws) {
    choose(int(ChartType::memberWorkloadChart));
    ASSERT_EQ(configurator->renderedChartTypes(), QList<ChartType>{ChartType::memberWorkloadChart});
    const struct {
        const char* sentence;
        QDate from;
        QDate to;
        int lines;
    } cases[] = {
        {"one day", QDate(2024, 3, 5), QDate(2024, 3, 5), 1},
        {"16 days", QDate(2024, 3, 1), QDate(2024, 3, 16), 1},
        {"17 days", QDate(2024, 3, 1), QDate(2024, 3, 17), 2},
        {"14 weeks", QDate(2024, 1, 1), QDate(2024, 3, 31), 1},
        {"17 months", QDate(2022, 11, 1), QDate(2024, 3, 31), 2},
        {"33 months", QDate(2021, 7, 1), QDate(2024, 3, 31), 3},
        {"49 months", QDate(2020, 3, 1), QDate(2024, 3, 31), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        period(c.from, c.to);
        const auto rows = run(&StatisticsGenerator::TeamMemberWorkload::compute).elements;
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ((rows[0].data.size() + 15) / 16, c.lines) << rows[0].data.size() << " cells";
        EXPECT_EQ(configurator->sizeForItem(0, 1200).height(), c.lines * 40 + (c.lines - 1) * 10 + 88);
    }
}

TEST_F(ChartConfiguratorTest, ARowNeverHoldsMoreColumnsThanThereAre) {
    // The text chart after the workload shares its row; the pie then needs a row of its own.
    choose(2 + 4 + 8);
    const QList<QSizeF> items = sizes(1200);
    EXPECT_EQ(items[0].width() + items[1].width() + 16, 1166) << "the row is exactly full";
    EXPECT_EQ(items[1].width(), 772);
    EXPECT_EQ(items[2].width(), 1166);

    choose(4);
    EXPECT_EQ(sizes(1200).first().width(), 1166) << "a single chart stretches to the full row";
}

TEST_F(ChartConfiguratorTest, WorkloadTitleFigure) {
    struct Case {
        double ratio;
        int percent;
        const char* color;
    };
    const QList<Case> cases{
        {0.9, 90, "textStateAllFine"},     {1.0951, 110, "textStateAllFine"},
        {1.1001, 110, "textStateWarning"}, {0.8949, 89, "textStateNeutral"},
        {1.105, 111, "textStateWarning"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.ratio);
        const auto figure = ChartConfigurator::workloadFigure(row.ratio * 28800, 28800);
        EXPECT_EQ(figure.percent, row.percent);
        EXPECT_EQ(figure.colorName, QLatin1String(row.color));
    }
    EXPECT_EQ(ChartConfigurator::workloadFigure(3600, 0).percent, 999);
    EXPECT_EQ(ChartConfigurator::workloadFigure(3600, 0).colorName, QStringLiteral("textStateWarning"));
    EXPECT_EQ(ChartConfigurator::workloadFigure(0, 0).percent, 0);
    EXPECT_EQ(ChartConfigurator::workloadFigure(0, 0).colorName, QStringLiteral("textStateNeutral"));
}

TEST_F(ChartConfiguratorTest, EveryShownChartIsFilledOnceWithItsTitle) {
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    record(work, at(2024, 3, 18, 9), 7200);
    ASSERT_TRUE(view->save());
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    choose(255);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fills.size() == 8; }));
    TestSupport::spinFor(50);
    ASSERT_EQ(fills.size(), 8);
    QMap<ChartType, StatisticsChartFill> byType;
    for (const StatisticsChartFill& fill : fills)
        byType.insert(fill.type, fill);
    EXPECT_EQ(byType.size(), 8);
    EXPECT_EQ(byType[ChartType::workedHoursBar].title.string(),
              localized("ChartStatisticsWorkedHoursBar") + QStringLiteral(": 02:00"));
    EXPECT_EQ(byType[ChartType::workedHoursBar].elements.size(), 1 + 8)
        << "the bar, then free time from today to the period's last working day";
    EXPECT_EQ(byType[ChartType::workingTimes].elements.size(), 24);
    EXPECT_FALSE(byType[ChartType::workingTimes].showTooltips);
    EXPECT_TRUE(byType[ChartType::workloadDot].title.string().endsWith(QStringLiteral("%")));
    const QList<TextChartElement>& figures = byType[ChartType::overtimeText].figures;
    ASSERT_GE(figures.size(), 9);
    ASSERT_TRUE(figures[0].formatter);
    EXPECT_EQ(figures[0].formatter(figures[0].value), QStringLiteral("02:00")) << "the total as a duration";
}

TEST_F(ChartConfiguratorTest, APeriodWithoutRecordsShowsAnEmptyHeatMapDatedNow) {
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    choose(64);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fills.size() == 1; }));
    EXPECT_TRUE(fills[0].elements.isEmpty());
    EXPECT_EQ(fills[0].startDate, Clock::now());
    EXPECT_EQ(fills[0].endDate, Clock::now());
}

TEST_F(ChartConfiguratorTest, ResultsThatArriveTogetherFillOneChartPerTurnAndARefreshDropsTheWaitingOnes) {
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    record(work, at(2024, 3, 18, 9), 7200);
    ASSERT_TRUE(view->save());
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Every event the main thread handles between two fills leaves a mark after the fill
    // before it.
    QStringList events;
    configurator->setChartFilled([&](const StatisticsChartFill& fill) {
        fills.append(fill);
        events.append(QStringLiteral("fill"));
        MainQueue::async([&events] { events.append(QStringLiteral("turn")); });
    });
    choose(int(ChartType::overtimeText) | int(ChartType::legend) | int(ChartType::breaks));
    // The main thread busy while the statistics finish: their results all wait at once.
    QThread::msleep(500);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fills.size() == 3; }));
    TestSupport::spinFor(50);
    EXPECT_EQ(events, QStringList({"fill", "turn", "fill", "turn", "fill", "turn"}));

    // March's results wait again; April supersedes them after the first has filled.
    fills.clear();
    configurator->setChartFilled([&](const StatisticsChartFill& fill) {
        fills.append(fill);
        if (fills.size() == 1) {
            period(QDate(2024, 4, 1), QDate(2024, 4, 30));
            configurator->reloadCharts();
        }
    });
    configurator->reloadCharts();
    QThread::msleep(500);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fills.size() == 4; }));
    TestSupport::spinFor(200);
    ASSERT_EQ(fills.size(), 4) << "one of March, then April's three";
    EXPECT_EQ(fills[0].startDate.date(), QDate(2024, 3, 1));
    for (qsizetype index = 1; index < fills.size(); ++index)
        EXPECT_EQ(fills[index].startDate.date(), QDate(2024, 4, 1)) << index;
}

} // namespace

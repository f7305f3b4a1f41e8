#include "StatisticsFixture.h"

#include "app/Classes/charts/Chart.h"
#include "app/Classes/charts/ChartContent.h"
#include "app/Classes/charts/LegendChart.h"
#include "app/Classes/charts/TextChart.h"
#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/statistics/ChartConfigurator.h"
#include "app/Classes/statistics/StatisticsChartItem.h"
#include "app/Classes/statistics/StatisticsViewController.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "Plinth/Localization.h"

#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

namespace {

class SubtitleRecorder : public QObject, public ScreenViewControllerSubtitleDelegate {
public:
    void subtitleChanged(const QString& subtitle) override { subtitles.append(subtitle); }
    QStringList subtitles;
};

// The statistics screen over the fixture's filter, in an offscreen window 1200 wide, shown
// as the shell shows a screen: with a subtitle delegate, then told that it appears.
class StatisticsScreenTest : public StatisticsFixture {
protected:
    void SetUp() override {
        StatisticsFixture::SetUp();
        preferences().setShowRevenue(false);
        membersModel = std::make_unique<TeamMembersModel>(nullptr, &model->teamSession());
        screen = std::make_shared<StatisticsViewController>(
            *model, StatisticsViewController::Environment{*membersModel, *filter});
    }
    void TearDown() override {
        screen.reset();
        membersModel.reset();
        StatisticsFixture::TearDown();
    }

    void show() {
        QWidget* window = ScreenView::widget(*screen);
        window->resize(1200, 900);
        window->show();
        screen->setSubtitleDelegate(&subtitles);
        screen->viewWillAppear();
        screen->viewDidAppear();
    }
    // Waits until every card shows a title and no statistic runs any more.
    bool settled() {
        const bool titled = TestSupport::waitUntil([&] {
            for (StatisticsChartItem* item : screen->items())
                if (!item->chart() || item->chart()->title().string().isEmpty())
                    return false;
            return true;
        });
        TestSupport::spinFor(100);
        return titled;
    }
    template <class View> View* chartAt(qsizetype index) const {
        return dynamic_cast<View*>(screen->items().at(index)->chart());
    }

    std::unique_ptr<TeamMembersModel> membersModel;
    std::shared_ptr<StatisticsViewController> screen;
    SubtitleRecorder subtitles;
};

TEST_F(StatisticsScreenTest, ShowsTheChosenChartsWithTheirComputedValues) {
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    record(work, at(2024, 3, 18, 9), 7200);
    ASSERT_TRUE(view->save());
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    preferences().setStatisticCharts(int(ChartType::workedHoursBar) | int(ChartType::overtimeText) |
                                     int(ChartType::legend));
    show();
    ASSERT_EQ(screen->items().size(), 3);
    ASSERT_TRUE(settled());

    auto* bars = chartAt<Chart>(0);
    ASSERT_NE(bars, nullptr);
    ASSERT_FALSE(bars->elements().isEmpty());
    EXPECT_EQ(bars->elements().first().value, 7200);
    EXPECT_EQ(bars->chartContent()->elements().size(), bars->elements().size())
        << "the content draws the chart's elements";
    EXPECT_EQ(bars->startDate(), filter->startDate());
    EXPECT_TRUE(screen->items()[0]->titleLabel().text().contains(localized("ChartStatisticsWorkedHoursBar") +
                                                                 QStringLiteral(": 02:00")))
        << "the chart's title reaches its card";

    auto* figures = chartAt<TextChart>(1);
    ASSERT_NE(figures, nullptr);
    ASSERT_FALSE(figures->elements().isEmpty());
    ASSERT_TRUE(figures->elements()[0].formatter);
    EXPECT_EQ(figures->elements()[0].formatter(figures->elements()[0].value), QStringLiteral("02:00"));

    auto* legend = chartAt<LegendChart>(2);
    ASSERT_NE(legend, nullptr);
    double legendTotal = 0;
    for (const BasicChartElement& row : legend->elements())
        legendTotal += row.isTitle ? 0 : row.value;
    EXPECT_EQ(legendTotal, 7200);

    ASSERT_FALSE(subtitles.subtitles.isEmpty());
    EXPECT_EQ(subtitles.subtitles.last(), localized("MainNavStatisticsSubtitle").arg(QStringLiteral("21")))
        << "March 2024 has 21 working days";

    // The cards flow as the configurator sizes them: the bars two columns wide, the figures
    // beside them, the legend on a row of its own.
    const double width = screen->scrollView()->widget()->width();
    for (qsizetype index = 0; index < 3; ++index)
        EXPECT_EQ(screen->items()[index]->width(),
                  qRound(screen->chartConfigurator()->sizeForItem(index, width).width()));
    EXPECT_EQ(screen->items()[0]->y(), screen->items()[1]->y());
    EXPECT_GT(screen->items()[2]->y(), screen->items()[0]->geometry().bottom());
}

TEST_F(StatisticsScreenTest, ReloadsOnlyWhileShown) {
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    preferences().setStatisticCharts(int(ChartType::overtimeText));
    show();
    ASSERT_TRUE(settled());
    ChartBaseView* figures = screen->items().at(0)->chart();

    // Another screen in front: neither a settings change nor a filter change reloads.
    screen->setSubtitleDelegate(nullptr);
    preferences().setStatisticCharts(int(ChartType::overtimeText) | int(ChartType::legend));
    model->performAction(DataModel::Event::preferencesChanged);
    filter->performAction(RecordsFilterModel::Event::changed);
    TestSupport::spinFor(300);
    EXPECT_EQ(screen->items().size(), 1);

    // Back in front it reloads once it appears, keeping the view of each chart type.
    screen->setSubtitleDelegate(&subtitles);
    screen->viewWillAppear();
    ASSERT_EQ(screen->items().size(), 2);
    EXPECT_EQ(screen->items().at(0)->chart(), figures);
    ASSERT_TRUE(settled());

    // While shown, a burst of data changes reloads: the new record is counted, though its own
    // save is still a second away, as after a change on the records screen.
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    record(work, at(2024, 3, 18, 9), 3600);
    model->coreDataCoordinator().save(1.0);
    model->performAction(DataModel::Event::taskRecordChanged);
    model->performAction(DataModel::Event::taskRecordChanged);
    auto* text = chartAt<TextChart>(0);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return !text->elements().isEmpty() && text->elements()[0].value == 3600; }));
}

TEST_F(StatisticsScreenTest, ChartsMoveBetweenCardsAndLinkOnlyToTheirOwn) {
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    preferences().setStatisticCharts(int(ChartType::workedHoursBar) | int(ChartType::overtimeText));
    show();
    ASSERT_TRUE(settled());
    ChartBaseView* bars = screen->items().at(0)->chart();
    ChartBaseView* figures = screen->items().at(1)->chart();
    EXPECT_TRUE(bars->rightClickHandler());

    // Without the bars the figures move into the first card; the bars hang on no card.
    preferences().setStatisticCharts(int(ChartType::overtimeText));
    screen->reloadStatistics();
    ASSERT_EQ(screen->items().size(), 1);
    EXPECT_EQ(screen->items().at(0)->chart(), figures);
    EXPECT_EQ(figures->container(), screen->items().at(0));
    EXPECT_EQ(figures->parentWidget(), screen->items().at(0));
    EXPECT_EQ(bars->container(), nullptr);
    EXPECT_FALSE(bars->rightClickHandler());
    EXPECT_TRUE(screen->items().at(0)->titleLabel().text().contains(localized("TextChartTitle")));

    // The same choice again keeps the chart linked in its card, title and handler included.
    const QString title = screen->items().at(0)->titleLabel().text();
    screen->reloadStatistics();
    ASSERT_EQ(screen->items().size(), 1);
    EXPECT_EQ(figures->container(), screen->items().at(0));
    EXPECT_EQ(figures->parentWidget(), screen->items().at(0));
    EXPECT_TRUE(figures->rightClickHandler());
    EXPECT_EQ(screen->items().at(0)->titleLabel().text(), title);

    // Both again: the bars take the first card back and the figures move on to the second.
    preferences().setStatisticCharts(int(ChartType::workedHoursBar) | int(ChartType::overtimeText));
    screen->reloadStatistics();
    ASSERT_EQ(screen->items().size(), 2);
    EXPECT_EQ(screen->items().at(0)->chart(), bars);
    EXPECT_EQ(bars->container(), screen->items().at(0));
    EXPECT_EQ(bars->parentWidget(), screen->items().at(0));
    EXPECT_TRUE(bars->rightClickHandler());
    EXPECT_EQ(screen->items().at(1)->chart(), figures);
    EXPECT_EQ(figures->container(), screen->items().at(1));
    EXPECT_EQ(figures->parentWidget(), screen->items().at(1));
}

TEST_F(StatisticsScreenTest, ACardWaitsForANewChartWithoutTheTextsOfItsFormerOne) {
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    preferences().setStatisticCharts(int(ChartType::overtimeText));
    show();
    ASSERT_TRUE(settled());
    ChartBaseView* figures = screen->items().at(0)->chart();

    // The bars, never made before, take the first card: the figures move on to the second at
    // once, and the first card shows nothing of theirs while the bars are made.
    preferences().setStatisticCharts(int(ChartType::workedHoursBar) | int(ChartType::overtimeText));
    screen->reloadStatistics();
    ASSERT_EQ(screen->items().size(), 2);
    EXPECT_EQ(screen->items().at(0)->chart(), nullptr);
    EXPECT_FALSE(screen->items().at(0)->titleLabel().text().contains(localized("TextChartTitle")));
    EXPECT_EQ(screen->items().at(1)->chart(), figures);

    ASSERT_TRUE(settled());
    auto* bars = chartAt<Chart>(0);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->container(), screen->items().at(0));
    EXPECT_TRUE(bars->rightClickHandler());
    EXPECT_TRUE(
        screen->items().at(0)->titleLabel().text().contains(localized("ChartStatisticsWorkedHoursBar")));
    EXPECT_EQ(figures->container(), screen->items().at(1));
}

TEST_F(StatisticsScreenTest, ASupersededRefreshNeverShows) {
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    record(work, at(2024, 3, 18, 9), 7200);
    ASSERT_TRUE(view->save());
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    preferences().setStatisticCharts(int(ChartType::overtimeText) | int(ChartType::workedHoursBar));
    show();
    ASSERT_TRUE(settled());
    QList<StatisticsChartFill> fills;
    screen->chartConfigurator()->setChartFilled([&](const StatisticsChartFill& fill) { fills.append(fill); });

    // March's run starts, and April (without records) supersedes it before it can finish;
    // the screen is out of view, so that the filter's change starts no third run.
    screen->setSubtitleDelegate(nullptr);
    screen->reloadStatistics();
    period(QDate(2024, 4, 1), QDate(2024, 4, 30));
    screen->reloadStatistics();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fills.size() >= 2; }));
    TestSupport::spinFor(200);

    ASSERT_EQ(fills.size(), 2) << "one fill per chart, of the latest refresh only";
    for (const StatisticsChartFill& fill : fills) {
        EXPECT_EQ(fill.startDate, filter->startDate());
        if (fill.type == ChartType::overtimeText) {
            ASSERT_FALSE(fill.figures.isEmpty());
            EXPECT_EQ(fill.figures[0].value, 0);
        }
    }
    auto* figures = chartAt<TextChart>(1);
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->elements().at(0).value, 0);
}

TEST_F(StatisticsScreenTest, PeriodMenuAndFilterButton) {
    filter->setDateMode(CustomDateInterval::thisMonth);
    filter->updateDateRange();
    preferences().setStatisticCharts(0);
    show();
    EXPECT_TRUE(screen->rangeButton().leftImage().isNull()) << "a current period has no arrows";
    EXPECT_TRUE(screen->items().isEmpty());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !subtitles.subtitles.isEmpty(); }))
        << "the subtitle comes without charts too";

    screen->rangeButtonClicked(&screen->rangeButton(), ClickType::middle, -1);
    EXPECT_EQ(filter->dateMode(), CustomDateInterval::thisMonth) << "a plain click chooses nothing";
    screen->rangeButtonClicked(&screen->rangeButton(), ClickType::middle, int(CustomDateInterval::month));
    EXPECT_EQ(preferences().recordsDateInterval(), 2);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !screen->rangeButton().leftImage().isNull(); }));
    EXPECT_EQ(screen->rangeButton().title(), filter->periodTitle());
    filter->previousPeriod();
    EXPECT_EQ(screen->rangeButton().title(), filter->periodTitle()) << "the title follows the key at once";

    filter->setBillable(true);
    filter->setNotesSearchTerm(QStringLiteral("call"));
    filter->performAction(RecordsFilterModel::Event::changed);
    const QString plain = localized("FilterAndSearch");
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return screen->filterButton().title() == plain + QStringLiteral(" (2)"); }));
    EXPECT_TRUE(screen->filterButton().isOn());
    screen->filterButtonClicked(&screen->filterButton(), ClickType::right);
    EXPECT_EQ(filter->activeFilterCount(), 0);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return screen->filterButton().title() == plain; }));
    EXPECT_FALSE(screen->filterButton().isOn());
}

// The menu's Undo and Redo work on this screen too, as on every screen of the main window: a
// record deleted on the records screen comes back here and counts again.
TEST_F(StatisticsScreenTest, TheMainMenusUndoAndRedoTakeBackTheLastStepAndNameIt) {
    ATaskRecord* entry =
        record(task(QStringLiteral("Work"), project(QStringLiteral("P"))), at(2024, 3, 18, 9), 7200);
    ASSERT_TRUE(view->save());
    model->beginUndoGroup(QStringLiteral("Delete"));
    model->deleteRecords({entry}, false);
    model->endUndoGroup();
    show();

    QAction undo;
    undo.setData(int(MainMenuItem::undo));
    QAction redo;
    redo.setData(int(MainMenuItem::redo));
    screen->updateMainMenuItem(&undo);
    screen->updateMainMenuItem(&redo);
    EXPECT_EQ(undo.text(), localized("UndoMenuItemNamed").arg(QStringLiteral("Delete")));
    EXPECT_TRUE(screen->validateMainMenuItem(&undo));
    EXPECT_FALSE(screen->validateMainMenuItem(&redo)) << "nothing to redo yet";

    screen->performMainMenuItem(MainMenuItem::undo);
    EXPECT_FALSE(entry->isDeleted());
    screen->updateMainMenuItem(&redo);
    EXPECT_EQ(redo.text(), localized("RedoMenuItemNamed").arg(QStringLiteral("Delete")));
    EXPECT_TRUE(screen->validateMainMenuItem(&redo));
    screen->performMainMenuItem(MainMenuItem::redo);
    EXPECT_TRUE(entry->isDeleted());
}

} // namespace

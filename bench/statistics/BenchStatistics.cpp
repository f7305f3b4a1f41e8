// The statistics screen's computations on a store of 200,000 records under 2,000 tasks
// over eight years: every chart of a month, a year and five years (the filter's longest
// period), from the start of the operations to the last completion on the main thread;
// how long the operations of a five-year refresh take to end once a new refresh cancels
// them; and the longest stretch the main thread is busy while the shown screen reloads a
// year.

#include "EventWait.h"
#include "LargeStore.h"
#include "MainThreadSlices.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/statistics/ChartConfigurator.h"
#include "app/Classes/statistics/StatisticsGenerator.h"
#include "app/Classes/statistics/StatisticsViewController.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "platform/dispatch/ThreadArenas.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

namespace {

QTemporaryDir* g_large = nullptr;

// A model on the large store whose user works eight hours Monday to Friday, with the
// statistics over a custom period ending at the store's last record.
struct Screen {
    explicit Screen(qint64 days) : model(LargeStore::openModel(g_large->path())) {
        ObjectContext* view = model->coreDataCoordinator().viewContext();
        Preferences::fetch(*view)->setValue(QStringLiteral("workingTimes"),
                                            QStringLiteral("0,28800,28800,28800,28800,28800,0"));
        LargeStore::saveOrReport(view);
        LocalPreferences& preferences = model->localPreferences();
        preferences.setStatisticsRecordGroupingMode(1);
        filter = std::make_unique<RecordsFilterModel>(*model, members, preferences);
        filter->setDateMode(CustomDateInterval::custom);
        const QDateTime end = Date::endOfDay(LargeStore::kLast);
        filter->setStartDate(Date::startOfDay(end.addDays(-days + 1)));
        filter->setEndDate(end);
        statistics = std::make_unique<Statistics>(*model, members, *filter);
    }

    // Refreshes and starts every chart of the screen; `pending` counts the completions
    // still to come.
    void startAll(int& pending) {
        statistics->refresh();
        pending = 9;
        auto done = [&pending](const auto&, bool) { --pending; };
        statistics->workedHourBars().start(done);
        statistics->plannedTime().start(done);
        statistics->textCharts().start(done);
        statistics->legend().start(true, false, done);
        statistics->legend().start(false, true, done);
        statistics->workload().start(done);
        statistics->teamMemberWorkload().start(done);
        statistics->myBreakBars().start(done);
        statistics->workedHoursHeatMap().start(done);
    }

    static void waitFor(const int& pending) {
        runEventsUntil([&] { return pending <= 0; });
    }

    static void runEventsFor(int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    std::unique_ptr<DataModel> model;
    TeamMemberList members;
    std::unique_ptr<RecordsFilterModel> filter;
    std::unique_ptr<Statistics> statistics;
};

void allCharts(benchmark::State& state, qint64 days) {
    Screen screen(days);
    int pending = 0;
    for (auto _ : state) {
        screen.startAll(pending);
        Screen::waitFor(pending);
    }
}

void BM_AllChartsMonth(benchmark::State& state) {
    allCharts(state, 31);
}
BENCHMARK(BM_AllChartsMonth)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_AllChartsYear(benchmark::State& state) {
    allCharts(state, 365);
}
BENCHMARK(BM_AllChartsYear)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_AllChartsFiveYears(benchmark::State& state) {
    allCharts(state, 5 * 365);
}
BENCHMARK(BM_AllChartsFiveYears)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One statistic alone over a month, to see where the time of all of them goes.
void BM_OneChartMonth(benchmark::State& state) {
    Screen screen(31);
    int pending = 0;
    auto done = [&pending](const auto&, bool) { --pending; };
    for (auto _ : state) {
        screen.statistics->refresh();
        pending = 1;
        Statistics& statistics = *screen.statistics;
        switch (state.range(0)) {
        case 0:
            statistics.workedHourBars().start(done);
            break;
        case 1:
            statistics.plannedTime().start(done);
            break;
        case 2:
            statistics.textCharts().start(done);
            break;
        case 3:
            statistics.legend().start(false, true, done);
            break;
        case 4:
            statistics.workload().start(done);
            break;
        case 5:
            statistics.teamMemberWorkload().start(done);
            break;
        case 6:
            statistics.myBreakBars().start(done);
            break;
        default:
            statistics.workedHoursHeatMap().start(done);
            break;
        }
        Screen::waitFor(pending);
    }
}
BENCHMARK(BM_OneChartMonth)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// A refresh 30 ms into a five-year computation: the time from the refresh until the
// last of the old operations has ended, reported as "cancelMs".
void BM_RefreshCancelsFiveYears(benchmark::State& state) {
    Screen screen(5 * 365);
    int pending = 0;
    double longest = 0;
    for (auto _ : state) {
        screen.startAll(pending);
        Screen::runEventsFor(30);
        QElapsedTimer ending;
        ending.start();
        screen.statistics->refresh();
        Screen::waitFor(pending);
        longest = std::max(longest, double(ending.nsecsElapsed()) / 1e6);
    }
    state.counters["cancelMs"] = longest;
}
BENCHMARK(BM_RefreshCancelsFiveYears)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The shown statistics screen with all eight charts reloads a year: the longest gap
// between the ticks of a 1 ms timer from the reload until every chart is filled and drawn,
// reported as "longestSliceMs" (the reload itself counts as the first slice), the most
// processor time the main thread used within one such gap as "longestSliceProcessorMs",
// and the longest reload alone as "reloadMs".
void BM_ScreenYearMainThreadSlices(benchmark::State& state) {
    Screen screen(365);
    screen.model->localPreferences().setStatisticCharts(255);
    TeamMembersModel members(nullptr, &screen.model->teamSession());
    auto controller = std::make_shared<StatisticsViewController>(
        *screen.model, StatisticsViewController::Environment{members, *screen.filter});
    QWidget* window = ScreenView::widget(*controller);
    window->resize(1200, 900);
    window->show();
    // The window's first paint, which loads its fonts and styles, opens the screen: it is no
    // part of a reload.
    Screen::runEventsFor(300);
    int pending = 0;
    // The screen's own handler stays: it lays the cards out again when the legend's rows arrive.
    ChartConfigurator& configurator = *controller->chartConfigurator();
    configurator.setChartFilled(
        [&pending, screenFilled = configurator.chartFilled()](const StatisticsChartFill& fill) {
            if (screenFilled)
                screenFilled(fill);
            --pending;
        });
    MainThreadSlices slices;
    double longestReload = 0;
    for (auto _ : state) {
        pending = 8;
        slices.start();
        QElapsedTimer reloading;
        reloading.start();
        controller->reloadStatistics();
        longestReload = std::max(longestReload, double(reloading.nsecsElapsed()) / 1e6);
        Screen::waitFor(pending);
        Screen::runEventsFor(100);
        slices.stop();
    }
    state.counters["longestSliceMs"] = slices.longestMs();
    state.counters["longestSliceProcessorMs"] = slices.longestProcessorMs();
    state.counters["reloadMs"] = longestReload;
}
BENCHMARK(BM_ScreenYearMainThreadSlices)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir large;
    g_large = &large;
    Clock::setNowForTesting(LargeStore::kLast.addSecs(3600));
    LargeStore::build(large.path());
    WorldFormatter formatter;
    ModelEnvironment::setFormatter(&formatter);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ModelEnvironment::setFormatter(nullptr);
    return 0;
}

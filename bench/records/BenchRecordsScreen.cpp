// The records screen itself in a shown window on the offscreen platform, on a store of
// 200,000 records under 2,000 tasks over eight years, by day with gap rows: the month's
// first display (budget: under 50 ms), a move to the month before (under 30 ms), a year
// (under 300 ms) and a timer tick, which redraws only the rows of the running records
// (under 5 ms).

#include "LargeStore.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/records/RecordsViewController.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "platform/session/DockTile.h"
#include "platform/session/UserActivityMonitor.h"

#include "platform/dispatch/ThreadArenas.h"
#include "Plinth/Clock.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

namespace {

QTemporaryDir* g_large = nullptr;

class QuietActivity : public UserActivityMonitor {
public:
    std::optional<double> secondsSinceLastInput() override { return 0; }
};
class QuietDockTile : public DockTile {
public:
    void setBadgeLabel(const std::optional<QString>&) override {}
};
class QuietAlerts : public AlertPresenter {
public:
    void showAlert(const QString&, const QString&, const QString&, const QString&) override {}
};
class SubtitleSink : public QObject, public ScreenViewControllerSubtitleDelegate {
public:
    void subtitleChanged(const QString&) override {}
};

// The screen, counting the row views the table asks it for.
class CountingScreen : public RecordsViewController {
public:
    using RecordsViewController::RecordsViewController;
    QWidget* view(int row) override {
        ++views;
        return RecordsViewController::view(row);
    }
    using RecordsViewController::view;
    int views = 0;
};

// The world around the screen: the store's model, whose user works eight hours Monday to
// Friday, with the shared formatters, a tracker and the records filter of the kind.
struct Setting {
    explicit Setting(CustomDateInterval mode) : model(LargeStore::openModel(g_large->path())) {
        formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
        ModelEnvironment::setFormatter(&formatter);
        Preferences::fetch(*model->coreDataCoordinator().viewContext())
            ->setValue(QStringLiteral("workingTimes"), QStringLiteral("0,28800,28800,28800,28800,28800,0"));
        LocalPreferences& preferences = model->localPreferences();
        preferences.setRecordsGrouping(0);
        preferences.setRecordsSortAscending(false);
        preferences.setRecordsShowGaps(true);
        preferences.setRecordsGapCharts(false);
        preferences.setRecordsDateInterval(int(mode));
        filter = std::make_unique<RecordsFilterModel>(*model, members, preferences);
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);
        screen = std::make_unique<CountingScreen>(
            *model, RecordsViewController::Environment{*tracker, *filter, nullptr, nullptr, {}, {}});
        QWidget* window = ScreenView::widget(*screen);
        window->resize(900, 800);
        window->show();
        screen->setSubtitleDelegate(&subtitles);
    }
    ~Setting() {
        screen.reset();
        tracker.reset();
        filter.reset();
        ModelEnvironment::setFormatter(nullptr);
    }
    // The list built and drawn as far as the window shows it.
    void display() {
        QApplication::processEvents();
        ScreenView::widget(*screen)->repaint();
    }

    WorldFormatter formatter;
    std::unique_ptr<DataModel> model;
    TeamMemberList members;
    std::unique_ptr<RecordsFilterModel> filter;
    QuietActivity activity;
    QuietDockTile dock;
    QuietAlerts alerts;
    std::unique_ptr<TimeTracker> tracker;
    SubtitleSink subtitles;
    std::unique_ptr<CountingScreen> screen;
};

// The records screen opened after the start: the month's records read from the store, the
// list built and its rows in sight drawn.
void BM_ScreenMonthFirstShown(benchmark::State& state) {
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto setting = std::make_unique<Setting>(CustomDateInterval::month);
        state.ResumeTiming();
        setting->screen->viewWillAppear();
        setting->display();
        state.PauseTiming();
        rows = setting->screen->rows().size();
        setting.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ScreenMonthFirstShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// The period arrow: the month before, read from the store the first time, listed and drawn.
// The 0.1 s debounce of the filter's event is left out: the screen refreshes at once.
void BM_ScreenPeriodMove(benchmark::State& state) {
    Setting setting(CustomDateInterval::month);
    setting.screen->viewWillAppear();
    setting.display();
    qsizetype rows = 0;
    for (auto _ : state) {
        setting.filter->previousPeriod();
        setting.screen->refresh();
        setting.display();
        rows = setting.screen->rows().size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ScreenPeriodMove)->Unit(benchmark::kMillisecond)->Iterations(24);

// A whole year by day, with a gap row for each short day and each empty working day.
void BM_ScreenYearByDayWithGaps(benchmark::State& state) {
    Setting setting(CustomDateInterval::year);
    setting.screen->viewWillAppear();
    setting.display();
    qsizetype rows = 0;
    for (auto _ : state) {
        setting.screen->refresh();
        setting.display();
        rows = setting.screen->rows().size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ScreenYearByDayWithGaps)->Unit(benchmark::kMillisecond);

// A tick of the running timers: the store's three running records of the last day are at
// the top of the list; only their rows and their day's header are drawn again.
void BM_ScreenTimerTick(benchmark::State& state) {
    Setting setting(CustomDateInterval::month);
    setting.screen->viewWillAppear();
    setting.display();
    int views = 0;
    for (auto _ : state) {
        setting.screen->views = 0;
        setting.screen->timerTicked();
        views = setting.screen->views;
    }
    state.counters["rows redrawn"] = double(views);
}
BENCHMARK(BM_ScreenTimerTick)->Unit(benchmark::kMillisecond);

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

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

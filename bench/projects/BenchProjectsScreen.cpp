// The projects screen in a shown window over the store of 200,000 records under 2,000 tasks
// (the last three records still running), every project and task open: the outline built
// and first shown (budget: under 100 ms; from the store as written, and from the store once
// the program has saved every task's totals), a change of the search text (under 50 ms), the
// 30-second tick, which redraws only the rows of the running tasks (under 5 ms; the row
// views it asked for are counted), the sum of a selection of every row (under 20 ms), and
// the Copy command of the main menu on 500 selected tasks (under 50 ms).

#include "LargeStore.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/model/TeamSharing.h"
#include "app/Classes/projects/ProjectsClipboard.h"
#include "app/Classes/projects/ProjectsViewController.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "platform/session/DockTile.h"
#include "platform/session/UserActivityMonitor.h"

#include "platform/dispatch/ThreadArenas.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "PlinthWidgets/CustomTableView.h"

#include <benchmark/benchmark.h>

#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>

namespace {

QTemporaryDir* g_large = nullptr;
// The same store after the program has saved every task's totals, as a store in use holds them.
QTemporaryDir* g_stored = nullptr;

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
class CountingScreen : public ProjectsViewController {
public:
    using ProjectsViewController::ProjectsViewController;
    QWidget* view(int row) override {
        ++views;
        return ProjectsViewController::view(row);
    }
    using ProjectsViewController::view;
    int views = 0;
};

// The world around the screen: the store's model with the shared formatters, a tracker.
struct Setting {
    explicit Setting(const QString& dataHome = g_large->path()) : model(LargeStore::openModel(dataHome)) {
        formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
        ModelEnvironment::setFormatter(&formatter);
        model->localPreferences().setProjectsGraphicalProgress(true);
        for (Project* project : model->projects(DataFilter(), false))
            project->setOpen(true);
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);
        sharing = std::make_unique<TeamSharing>(*model, [](std::function<void()> done) { done(); });
    }
    ~Setting() {
        screen.reset();
        sharing.reset();
        tracker.reset();
        ModelEnvironment::setFormatter(nullptr);
    }
    // A new screen in a shown window; its outline is built and shown by `appear()`.
    void makeScreen() {
        screen = std::make_unique<CountingScreen>(
            *model, ProjectsViewController::Environment{*tracker, *sharing, nullptr, {}, {}, nullptr, {}});
        QWidget* window = ScreenView::widget(*screen);
        window->resize(900, 800);
        window->show();
        screen->setSubtitleDelegate(&subtitles);
    }
    void appear() {
        screen->viewWillAppear();
        QApplication::processEvents();
    }

    WorldFormatter formatter;
    std::unique_ptr<DataModel> model;
    QuietActivity activity;
    QuietDockTile dock;
    QuietAlerts alerts;
    std::unique_ptr<TimeTracker> tracker;
    std::unique_ptr<TeamSharing> sharing;
    SubtitleSink subtitles;
    std::unique_ptr<CountingScreen> screen;
};

// The store opened by the program: the first outline reads every object and the totals of
// the rows in sight.
void BM_ScreenFirstShown(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto setting = std::make_unique<Setting>();
        setting->makeScreen();
        state.ResumeTiming();
        setting->appear();
        state.PauseTiming();
        rows = size_t(setting->screen->outlineRows().size());
        setting.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ScreenFirstShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same with every task's totals saved by an earlier run of the program.
void BM_ScreenFirstShownWithStoredTotals(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto setting = std::make_unique<Setting>(g_stored->path());
        setting->makeScreen();
        state.ResumeTiming();
        setting->appear();
        state.PauseTiming();
        setting.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenFirstShownWithStoredTotals)->Unit(benchmark::kMillisecond)->Iterations(5);

// The screen shown again once the objects are in memory (a data change, the theme).
void BM_ScreenReload(benchmark::State& state) {
    Setting setting;
    setting.makeScreen();
    setting.appear();
    for (auto _ : state) {
        setting.screen->reloadData();
        QApplication::processEvents();
    }
    state.counters["rows"] = double(setting.screen->outlineRows().size());
}
BENCHMARK(BM_ScreenReload)->Unit(benchmark::kMillisecond);

// The user types into the search field: the outline for the new text, shown.
void BM_ScreenSearchChange(benchmark::State& state) {
    Setting setting;
    setting.makeScreen();
    setting.appear();
    LocalPreferences& preferences = setting.model->localPreferences();
    const QStringList terms{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("Project 1")};
    int next = 0;
    for (auto _ : state) {
        preferences.setProjectsSearchTerm(terms[next++ % terms.size()]);
        setting.screen->reloadData();
        QApplication::processEvents();
    }
    state.counters["rows"] = double(setting.screen->outlineRows().size());
}
BENCHMARK(BM_ScreenSearchChange)->Unit(benchmark::kMillisecond);

// The 30-second tick with three timers running: the rows of the running tasks in sight
// are drawn again, and nothing else.
void BM_ScreenTimerTick(benchmark::State& state) {
    Setting setting;
    setting.makeScreen();
    setting.appear();
    // The running tasks are the last ones: scroll them into sight.
    CustomTableView* table = setting.screen->tableViewView()->tableView();
    table->scrollToBottom();
    QApplication::processEvents();
    setting.screen->views = 0;
    int ticks = 0;
    for (auto _ : state) {
        setting.tracker->tick();
        ++ticks;
    }
    state.counters["views_per_tick"] = double(setting.screen->views) / std::max(1, ticks);
    state.counters["rows_in_sight"] = double(setting.screen->tableViewView()->visibleRows().size());
}
BENCHMARK(BM_ScreenTimerTick)->Unit(benchmark::kMillisecond);

// The same tick with no screen listening: the tracker's own share of the figure above.
void BM_TimerTickWithoutScreen(benchmark::State& state) {
    Setting setting;
    for (auto _ : state)
        setting.tracker->tick();
}
BENCHMARK(BM_TimerTickWithoutScreen)->Unit(benchmark::kMillisecond);

// Every row selected: the sum button's title.
void BM_ScreenSelectionSumOfEveryRow(benchmark::State& state) {
    Setting setting;
    setting.makeScreen();
    setting.appear();
    CustomTableView* table = setting.screen->tableViewView()->tableView();
    table->selectAll();
    QApplication::processEvents();
    for (auto _ : state)
        setting.screen->updateSumButton();
    state.counters["selected"] = double(setting.screen->selectedRows().size());
}
BENCHMARK(BM_ScreenSelectionSumOfEveryRow)->Unit(benchmark::kMillisecond);

// Copy with the first 500 tasks of the outline selected: their identifiers and names reach
// the clipboard at once, the billable items of their 50,000 records only when asked for.
void BM_ScreenCopy500Tasks(benchmark::State& state) {
    Setting setting;
    setting.makeScreen();
    setting.appear();
    CustomTableViewView* list = setting.screen->tableViewView();
    int selected = 0;
    for (int row = 0; row < setting.screen->outlineRows().size() && selected < 500; ++row) {
        if (dynamic_cast<ATask*>(setting.screen->dataAt(row))) {
            list->selectRow(row, selected > 0);
            ++selected;
        }
    }
    QApplication::processEvents();
    for (auto _ : state)
        setting.screen->performMainMenuItem(MainMenuItem::copy);
    const QMimeData* content = QApplication::clipboard()->mimeData();
    state.counters["tasks"] =
        double(content->data(QLatin1String(ProjectsClipboard::identifiersType)).count(',') + 1);
}
BENCHMARK(BM_ScreenCopy500Tasks)->Unit(benchmark::kMillisecond);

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
    QTemporaryDir stored;
    g_stored = &stored;
    LargeStore::build(stored.path());
    {
        auto model = LargeStore::openModel(stored.path());
        ObjectContext* view = model->coreDataCoordinator().viewContext();
        for (ATask* task : fetch<ATask>(*view, std::nullopt, std::nullopt, std::nullopt))
            task->updatedCache();
        LargeStore::saveOrReport(view);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

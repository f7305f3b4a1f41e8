// What the main application does for the menu-bar helper on every answer (every tick of a
// running timer, every change of the data, every request) and on a request for the menu,
// over a store of 100 projects with 20 timed tasks each and 20,000 time entries of the
// last 40 days, one timer running; and the group suite's side of an answer.

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/shell/LocalPreferences.h"
#include "app/Classes/team/TeamSession.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "app/SharedClasses/ApplicationControl.h"
#include "app/SharedClasses/GroupStorage.h"
#include "app/SharedClasses/InterAppCommBridge.h"
#include "app/SharedClasses/MenubarManager.h"

#include "platform/session/DockTile.h"
#include "platform/session/UserActivityMonitor.h"
#include "Plinth/Clock.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

namespace {

constexpr int kProjects = 100;
constexpr int kTasksPerProject = 20;
constexpr int kRecords = 20000;

class NoActivity : public UserActivityMonitor {
public:
    std::optional<double> secondsSinceLastInput() override { return 0; }
};
class NoDockTile : public DockTile {
public:
    void setBadgeLabel(const std::optional<QString>&) override {}
};
class NoAlerts : public AlertPresenter {
public:
    void showAlert(const QString&, const QString&, const QString&, const QString&) override {}
};
class NoApplication : public ApplicationControl {
public:
    void showMainWindow() override {}
    void terminate() override {}
};

// The store, the tracker and the manager, built once for all benchmarks.
struct Setup {
    Setup() {
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        Clock::setNowForTesting(QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
        const UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
        model = std::make_unique<DataModel>(std::make_shared<LocalPreferences>(defaults),
                                            std::make_shared<TeamSession>(defaults));
        model->coreDataCoordinator().setupCoreDataStack({});
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);
        manager = std::make_unique<MenubarManager>(*model, *tracker, activity, application);

        QList<TimedTask*> tasks;
        for (int p = 0; p < kProjects; ++p) {
            Project* project = model->createProject(SourceType::local);
            project->setValue(QStringLiteral("name"), QStringLiteral("Project %1").arg(p));
            for (int t = 0; t < kTasksPerProject; ++t) {
                auto* task = static_cast<TimedTask*>(model->createTask(project, TaskType::timed));
                task->setValue(QStringLiteral("name"), QStringLiteral("Task %1-%2").arg(p).arg(t));
                tasks.append(task);
            }
        }
        const QDateTime first = Clock::now().addDays(-40);
        for (int r = 0; r < kRecords; ++r) {
            TimedTaskRecord* record = model->createTimedTaskRecord(tasks.at((r * 7) % tasks.size()));
            const QDateTime start = first.addSecs(qint64(r) * 170);
            record->setValue(QStringLiteral("timeStart"), start);
            if (r + 1 < kRecords)
                record->setValue(QStringLiteral("timeEnd"), start.addSecs(150));
        }
        bool saved = false;
        model->coreDataCoordinator().save(0, [&] { saved = true; });
        while (!saved)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    QTemporaryDir folder;
    NoActivity activity;
    NoDockTile dock;
    NoAlerts alerts;
    NoApplication application;
    std::unique_ptr<DataModel> model;
    std::unique_ptr<TimeTracker> tracker;
    std::unique_ptr<MenubarManager> manager;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void BM_StatusItemData(benchmark::State& state) {
    MenubarManager& manager = *setup().manager;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.makeStatusItemData());
}
BENCHMARK(BM_StatusItemData)->Unit(benchmark::kMillisecond);

void BM_MenuOfRecentTasks(benchmark::State& state) {
    MenubarManager& manager = *setup().manager;
    qsizetype rows = 0;
    for (auto _ : state)
        rows = manager.buildMenuEntries(QString()).size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MenuOfRecentTasks)->Unit(benchmark::kMillisecond);

void BM_MenuOfASearch(benchmark::State& state) {
    MenubarManager& manager = *setup().manager;
    qsizetype rows = 0;
    for (auto _ : state)
        rows = manager.buildMenuEntries(QStringLiteral("Task 4")).size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MenuOfASearch)->Unit(benchmark::kMillisecond);

// The keys of one answer, as the manager writes them, and the helper's reading of them.
void BM_SuiteWritesAnAnswer(benchmark::State& state) {
    const MenubarStatusItemData data = setup().manager->makeStatusItemData();
    GroupStorage storage(InterAppCommBridge::groupID);
    storage.setMenuEntryData(setup().manager->buildMenuEntries(QString()));
    for (auto _ : state) {
        storage.setShowWorkingDays(false);
        storage.setWorkingDayLengthSeconds(28800);
        storage.setShowDurationInPercent(false);
        storage.setAction(GroupStorageAction());
        storage.setTimerData(data);
    }
}
BENCHMARK(BM_SuiteWritesAnAnswer)->Unit(benchmark::kMicrosecond);

void BM_SuiteReadsAnAnswer(benchmark::State& state) {
    const GroupStorage storage(InterAppCommBridge::groupID);
    for (auto _ : state) {
        benchmark::DoNotOptimize(storage.action());
        benchmark::DoNotOptimize(storage.showWorkingDays());
        benchmark::DoNotOptimize(storage.workingDayLengthSeconds());
        benchmark::DoNotOptimize(storage.showDurationInPercent());
        benchmark::DoNotOptimize(storage.timerData());
        benchmark::DoNotOptimize(storage.menuEntryData());
    }
}
BENCHMARK(BM_SuiteReadsAnAnswer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// What the main application does for the menu-bar helper on every answer (every tick of a
// running timer, every change of the data, every request) and on a request for the menu,
// over a store of 100 projects with 20 timed tasks each and 20,000 time entries of the
// last 40 days, one timer running; and the group suite's side of an answer.

#include "../support/TrackerStore.h"
#include "app/Classes/menubar/MenubarManager.h"
#include "app/SharedClasses/ApplicationControl.h"
#include "app/SharedClasses/GroupStorage.h"
#include "app/SharedClasses/InterAppCommBridge.h"

#include <benchmark/benchmark.h>

namespace {

class NoApplication : public ApplicationControl {
public:
    void showMainWindow() override {}
    void terminate() override {}
};

// The store, the tracker and the manager, built once for all benchmarks.
struct Setup {
    TrackerStore store{1};
    NoApplication application;
    std::unique_ptr<MenubarManager> manager =
        std::make_unique<MenubarManager>(*store.model, *store.tracker, store.activity, application);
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

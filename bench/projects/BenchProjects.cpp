// The projects screen's headless work on a store of 200,000 records under 2,000 tasks: the
// outline built on a freshly opened store and again in the running program, the outline
// after a change of the search text, the sum of a selection of every row, with the
// tasks' totals loaded and before, and a copy of 500 tasks with the billable items of their
// 50,000 records that an invoicing program reads from it.

#include "LargeStore.h"

#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/projects/ProjectsClipboard.h"
#include "app/Classes/projects/SelectionSum.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "platform/dispatch/ThreadArenas.h"
#include "Plinth/Clock.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace {

QTemporaryDir* g_large = nullptr;

DataFilter activeProjects() {
    DataFilter filter;
    filter.projectState = ProjectState::active;
    return filter;
}

QList<OutlineRow> outline(DataModel& model, const DataFilter& filter) {
    return model.outlineItems(filter, false, true, true);
}

// The screen's first reload: every object and the totals of the completed tasks are read
// from the store.
void BM_OutlineFirstBuild(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = LargeStore::openModel(g_large->path());
        state.ResumeTiming();
        rows = size_t(outline(*model, activeProjects()).size());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OutlineFirstBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// A reload after a change elsewhere, with the objects in memory.
void BM_OutlineReload(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    outline(*model, activeProjects());
    size_t rows = 0;
    for (auto _ : state)
        rows = size_t(outline(*model, activeProjects()).size());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OutlineReload)->Unit(benchmark::kMillisecond);

// The user types into the search field: the outline for the new text.
void BM_OutlineSearchChange(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    outline(*model, activeProjects());
    DataFilter search = activeProjects();
    const QStringList terms{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("Project 1")};
    size_t rows = 0;
    int next = 0;
    for (auto _ : state) {
        search.searchTerm = terms[next++ % terms.size()];
        rows = size_t(outline(*model, search).size());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OutlineSearchChange)->Unit(benchmark::kMillisecond);

void BM_SelectionSumOfEveryRow(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    WorldFormatter formatter;
    ModelEnvironment::setFormatter(&formatter);
    const QList<OutlineRow> rows = outline(*model, activeProjects());
    QList<qsizetype> selected;
    for (qsizetype row = 0; row < rows.size(); ++row)
        selected.append(row);
    const SelectionSum sum(model->localPreferences());
    // The rows were shown with their figures before the user selected them, so the tasks'
    // totals are loaded; the first sum, which loads them, is measured on its own below.
    QString title = sum.compute(rows, selected, activeProjects()).title;
    for (auto _ : state)
        title = sum.compute(rows, selected, activeProjects()).title;
    benchmark::DoNotOptimize(title);
    state.counters["rows"] = double(rows.size());
    ModelEnvironment::setFormatter(nullptr);
}
BENCHMARK(BM_SelectionSumOfEveryRow)->Unit(benchmark::kMillisecond);

// The same sum on rows whose tasks have not loaded their totals yet.
void BM_SelectionSumOfEveryRow_Cold(benchmark::State& state) {
    WorldFormatter formatter;
    ModelEnvironment::setFormatter(&formatter);
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = LargeStore::openModel(g_large->path());
        const QList<OutlineRow> outlineRows = outline(*model, activeProjects());
        QList<qsizetype> selected;
        for (qsizetype row = 0; row < outlineRows.size(); ++row)
            selected.append(row);
        rows = size_t(outlineRows.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            SelectionSum(model->localPreferences()).compute(outlineRows, selected, activeProjects()));
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    ModelEnvironment::setFormatter(nullptr);
}
BENCHMARK(BM_SelectionSumOfEveryRow_Cold)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first 500 tasks of the outline: those of its first five projects.
QList<AData*> fiveHundredTasks(DataModel& model) {
    QList<AData*> tasks;
    for (Project* project : model.projects(DataFilter::unfiltered(), false)) {
        for (ATask* task : project->sortedTasks(DataFilter::unfiltered())) {
            if (tasks.size() == 500)
                return tasks;
            tasks.append(task);
        }
    }
    return tasks;
}

// Copy: what the clipboard takes, the billable items of the tasks' records included.
void BM_Copy500Tasks(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    const QList<AData*> tasks = fiveHundredTasks(*model);
    ProjectsClipboard clipboard(*model);
    for (auto _ : state) {
        std::unique_ptr<QMimeData> content(clipboard.mimeData(tasks));
        benchmark::DoNotOptimize(content->data(QLatin1String(ProjectsClipboard::identifiersType)));
    }
    state.counters["tasks"] = double(tasks.size());
}
BENCHMARK(BM_Copy500Tasks)->Unit(benchmark::kMillisecond);

// An invoicing program pastes that copy: it reads the property list the copy wrote.
void BM_BillableItemsOf500Tasks(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    WorldFormatter formatter;
    ModelEnvironment::setFormatter(&formatter);
    const QList<AData*> tasks = fiveHundredTasks(*model);
    ProjectsClipboard clipboard(*model);
    qsizetype bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<QMimeData> content(clipboard.mimeData(tasks));
        bytes = content->data(QLatin1String(BillableItems::mimeType)).size();
    }
    state.counters["records"] = double(BillableItems::records(*model, tasks).size());
    state.counters["bytes"] = double(bytes);
    ModelEnvironment::setFormatter(nullptr);
}
BENCHMARK(BM_BillableItemsOf500Tasks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    QCoreApplication app(argc, argv);
    QTemporaryDir large;
    g_large = &large;
    Clock::setNowForTesting(LargeStore::kLast.addSecs(3600));
    LargeStore::build(large.path());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

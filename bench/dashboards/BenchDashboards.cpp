// The dashboards on a store of 200,000 records under 2,000 tasks, regrouped into one category
// of 200 projects: the first of them holds 200 tasks with 20,000 records, the others ten or
// nine tasks each. Measured from asking to publishing: a project's dashboard, the category's,
// and a paging step of the project's budget periods; then the main thread's longest slice
// while each screen opens.

#include "EventWait.h"
#include "LargeStore.h"
#include "MainThreadSlices.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/dashboards/CategoryDashboardModel.h"
#include "app/Classes/dashboards/DashboardViewController.h"
#include "app/Classes/dashboards/ProjectDashboardModel.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "platform/dispatch/ThreadArenas.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

namespace {

constexpr int kProjects = 200;
constexpr int kTasksOfTheLargeProject = 200;

QTemporaryDir* g_store = nullptr;

// Regroups the large store's tasks under one category of 200 projects.
void regroup(const QString& dataHome) {
    auto model = LargeStore::openModel(dataHome);
    ObjectContext* view = model->coreDataCoordinator().viewContext();
    auto* category = createNewEntity<ProjectCategory>(*view);
    category->setValue(QStringLiteral("name"), QStringLiteral("Everything"));
    QList<Project*> projects = ObjectContextConvenience::typed<Project>(
        fetch(*view, Project::entityName(), std::nullopt, std::nullopt, std::nullopt));
    while (projects.size() < kProjects) {
        auto* project = createNewEntity<Project>(*view);
        project->setValue(QStringLiteral("name"), QStringLiteral("Extra %1").arg(projects.size()));
        projects.append(project);
    }
    QList<ATask*> tasks;
    for (Project* project : projects) {
        project->setToOne(QStringLiteral("relatedCategory"), category);
        tasks.append(project->sortedTasks(DataFilter::unfiltered()));
    }
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const qsizetype project =
            i < kTasksOfTheLargeProject ? 0 : 1 + (i - kTasksOfTheLargeProject) % (kProjects - 1);
        tasks[i]->setToOne(QStringLiteral("relatedProject"), projects[project]);
    }
    projects.first()->setValue(QStringLiteral("name"), QStringLiteral("Large"));
    model->applySortOrder();
    LargeStore::saveOrReport(view);
}

void waitFor(const DashboardModelProtocol& model) {
    runEventsUntil([&] { return !model.isComputing(); });
}

template <class T> T* fetchNamed(DataModel& model, const QString& entity, const QString& name) {
    for (ManagedObject* object : fetch(*model.coreDataCoordinator().viewContext(), entity, std::nullopt,
                                       std::nullopt, std::nullopt)) {
        if (object->value(QStringLiteral("name")).toString() == name)
            return static_cast<T*>(object);
    }
    return nullptr;
}

// The first dashboard ever shown also computes and stores its tasks' totals, which later
// ones read back: it is reported apart, as "first_ms".
template <class Dashboard, class Entity>
void reportFirst(benchmark::State& state, DataModel& model, Entity& entity) {
    QElapsedTimer timer;
    timer.start();
    Dashboard dashboard(model, entity, false);
    waitFor(dashboard);
    state.counters["first_ms"] = double(timer.elapsed());
}

// The dashboard of the project of 20,000 records, from its making to its published record.
void BM_ProjectDashboardPublished(benchmark::State& state) {
    auto model = LargeStore::openModel(g_store->path());
    auto* project = fetchNamed<Project>(*model, Project::entityName(), QStringLiteral("Large"));
    reportFirst<ProjectDashboardModel>(state, *model, *project);
    for (auto _ : state) {
        ProjectDashboardModel dashboard(*model, *project, false);
        waitFor(dashboard);
        benchmark::DoNotOptimize(dashboard.data().monthTotal);
    }
}
BENCHMARK(BM_ProjectDashboardPublished)->Unit(benchmark::kMillisecond)->Iterations(10);

// The dashboard of the category of 200 projects.
void BM_CategoryDashboardPublished(benchmark::State& state) {
    auto model = LargeStore::openModel(g_store->path());
    auto* category =
        fetchNamed<ProjectCategory>(*model, ProjectCategory::entityName(), QStringLiteral("Everything"));
    reportFirst<CategoryDashboardModel>(state, *model, *category);
    for (auto _ : state) {
        CategoryDashboardModel dashboard(*model, *category, false);
        waitFor(dashboard);
        benchmark::DoNotOptimize(dashboard.data().monthTotal);
    }
}
BENCHMARK(BM_CategoryDashboardPublished)->Unit(benchmark::kMillisecond)->Iterations(5);

// One step into the past of the large project's months, and back.
void BM_ProjectPagingStep(benchmark::State& state) {
    auto model = LargeStore::openModel(g_store->path());
    auto* project = fetchNamed<Project>(*model, Project::entityName(), QStringLiteral("Large"));
    ProjectDashboardModel dashboard(*model, *project, false);
    waitFor(dashboard);
    int step = 1;
    for (auto _ : state) {
        dashboard.setProgressMonthState(dashboard.progressMonthState() + step);
        waitFor(dashboard);
        step = -step;
    }
}
BENCHMARK(BM_ProjectPagingStep)->Unit(benchmark::kMillisecond)->Iterations(20);

// The screen of `entity` in a window of its own, until its figures are published and drawn.
template <class Entity> void openScreen(Entity* entity, DataModel& model) {
    auto screen = std::make_shared<DashboardViewController>(entity, model);
    QWidget window;
    window.resize(900, 900);
    QWidget* view = ScreenView::widget(*screen);
    view->setParent(&window);
    view->resize(900, 900);
    window.show();
    if (screen->model())
        waitFor(*screen->model());
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
}

// The dashboard screen of the large project, then of the category, opened in a window: the
// longest gap between the ticks of a 1 ms timer from its making until its figures are
// published and drawn, reported as "longestSliceMs" (the making itself counts as the first
// slice), and the most processor time the main thread used within one such gap as
// "longestSliceProcessorMs".
template <class Entity> void screenSlices(benchmark::State& state, Entity* entity, DataModel& model) {
    // The process's first window loads its fonts and styles, which no later screen pays.
    openScreen(entity, model);
    MainThreadSlices slices;
    for (auto _ : state) {
        slices.start();
        openScreen(entity, model);
        slices.stop();
    }
    state.counters["longestSliceMs"] = slices.longestMs();
    state.counters["longestSliceProcessorMs"] = slices.longestProcessorMs();
}

void BM_ProjectScreenMainThreadSlices(benchmark::State& state) {
    auto model = LargeStore::openModel(g_store->path());
    screenSlices(state, fetchNamed<Project>(*model, Project::entityName(), QStringLiteral("Large")), *model);
}
BENCHMARK(BM_ProjectScreenMainThreadSlices)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CategoryScreenMainThreadSlices(benchmark::State& state) {
    auto model = LargeStore::openModel(g_store->path());
    screenSlices(
        state,
        fetchNamed<ProjectCategory>(*model, ProjectCategory::entityName(), QStringLiteral("Everything")),
        *model);
}
BENCHMARK(BM_CategoryScreenMainThreadSlices)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir store;
    g_store = &store;
    Clock::setNowForTesting(LargeStore::kLast.addSecs(3600));
    LargeStore::build(store.path());
    regroup(store.path());
    WorldFormatter formatter;
    ModelEnvironment::setFormatter(&formatter);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ModelEnvironment::setFormatter(nullptr);
    return 0;
}

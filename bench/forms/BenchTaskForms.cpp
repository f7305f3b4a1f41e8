// The task forms on the large store (200,000 records under 2,000 tasks): each opened and
// rendered as the side pane shows it (budget: under 30 ms each), the new timed sub-task's
// list of all 2,000 tasks and the new item's list of fixed-rate groups included.

#include "BenchFormsEnvironment.h"

#include "app/Classes/forms/NewItemForms.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedSubTask.h"

#include "VellumWidgets/FormViewFactory.h"

#include <benchmark/benchmark.h>

namespace {

// Opens and renders the form `make` gives, once per round.
void openAndRender(benchmark::State& state, const std::function<std::shared_ptr<Form>(Environment&)>& make,
                   const std::function<void(Environment&)>& prepare = {}) {
    Environment environment;
    if (prepare) {
        prepare(environment);
        LargeStore::saveOrReport(&environment.view());
    }
    QWidget window;
    window.resize(440, 1400);
    window.show();
    for (auto _ : state)
        renderShown(make(environment), window);
}

Project* firstProject(Environment& environment) {
    return environment.model->projects(DataFilter::unfiltered(), false).first();
}

ATask* firstTask(Environment& environment) {
    return firstProject(environment)->sortedTasks(DataFilter::unfiltered()).first();
}

template <class T> T* onlyOf(Environment& environment) {
    for (Project* project : environment.model->projects(DataFilter::unfiltered(), false))
        for (ATask* task : project->sortedTasks(DataFilter::unfiltered()))
            if (auto* found = dynamic_cast<T*>(task))
                return found;
    return nullptr;
}

void BM_TimedTaskFormEditOpenAndRender(benchmark::State& state) {
    openAndRender(state, [](Environment& environment) {
        return makeEditTaskForm(firstTask(environment), *environment.model, FormViewFactory::shared());
    });
}
BENCHMARK(BM_TimedTaskFormEditOpenAndRender)->Unit(benchmark::kMillisecond);

void BM_TimedTaskFormNewOpenAndRender(benchmark::State& state) {
    openAndRender(state, [](Environment& environment) {
        return makeNewTaskForm(TaskType::timed, *environment.model, FormViewFactory::shared(),
                               firstProject(environment));
    });
}
BENCHMARK(BM_TimedTaskFormNewOpenAndRender)->Unit(benchmark::kMillisecond);

// The parent list holds every open timed task of the store.
void BM_TimedSubTaskFormNewOpenAndRender(benchmark::State& state) {
    openAndRender(state, [](Environment& environment) {
        return makeNewSubTaskForm(firstTask(environment), *environment.model, FormViewFactory::shared());
    });
}
BENCHMARK(BM_TimedSubTaskFormNewOpenAndRender)->Unit(benchmark::kMillisecond);

void BM_TimedSubTaskFormEditOpenAndRender(benchmark::State& state) {
    openAndRender(
        state,
        [](Environment& environment) {
            ATask* part = firstTask(environment)->sortedSubtasks(DataFilter::unfiltered()).first();
            return makeEditTaskForm(part, *environment.model, FormViewFactory::shared());
        },
        [](Environment& environment) {
            auto* parent = static_cast<TimedTask*>(firstTask(environment));
            if (parent->sortedSubtasks(DataFilter::unfiltered()).isEmpty())
                environment.model->createTimedSubTask(parent, QStringLiteral("Part"));
        });
}
BENCHMARK(BM_TimedSubTaskFormEditOpenAndRender)->Unit(benchmark::kMillisecond);

void BM_MileageTaskFormEditOpenAndRender(benchmark::State& state) {
    openAndRender(
        state,
        [](Environment& environment) {
            return makeEditTaskForm(onlyOf<MileageTask>(environment), *environment.model,
                                    FormViewFactory::shared());
        },
        [](Environment& environment) {
            if (!onlyOf<MileageTask>(environment))
                environment.model->createTask(firstProject(environment), TaskType::mileage)
                    ->setValue(QStringLiteral("name"), QStringLiteral("Trips"));
        });
}
BENCHMARK(BM_MileageTaskFormEditOpenAndRender)->Unit(benchmark::kMillisecond);

// A fixed-rate group of 50 items: the group's form, and an item's with its group list.
void prepareFixedRate(Environment& environment) {
    if (onlyOf<FixedRateTask>(environment))
        return;
    auto* group = static_cast<FixedRateTask*>(
        environment.model->createTask(firstProject(environment), TaskType::fixedRate));
    group->setValue(QStringLiteral("name"), QStringLiteral("Prints"));
    for (int i = 0; i < 50; ++i)
        environment.model->createFixedRateSubTask(group, QStringLiteral("Item %1").arg(i));
}

FixedRateTask* fixedRateGroup(Environment& environment) {
    for (Project* project : environment.model->projects(DataFilter::unfiltered(), false))
        for (ATask* task : project->sortedTasks(DataFilter::unfiltered()))
            if (auto* group = dynamic_cast<FixedRateTask*>(task);
                group && !dynamic_cast<FixedRateSubTask*>(task))
                return group;
    return nullptr;
}

void BM_FixedRateTaskFormEditOpenAndRender(benchmark::State& state) {
    openAndRender(
        state,
        [](Environment& environment) {
            return makeEditTaskForm(fixedRateGroup(environment), *environment.model,
                                    FormViewFactory::shared());
        },
        prepareFixedRate);
}
BENCHMARK(BM_FixedRateTaskFormEditOpenAndRender)->Unit(benchmark::kMillisecond);

void BM_FixedRateSubTaskFormEditOpenAndRender(benchmark::State& state) {
    openAndRender(
        state,
        [](Environment& environment) {
            ATask* item = fixedRateGroup(environment)->sortedSubtasks(DataFilter::unfiltered()).first();
            return makeEditTaskForm(item, *environment.model, FormViewFactory::shared());
        },
        prepareFixedRate);
}
BENCHMARK(BM_FixedRateSubTaskFormEditOpenAndRender)->Unit(benchmark::kMillisecond);

} // namespace

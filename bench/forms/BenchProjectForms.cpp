// The project and convert forms on the large store (200,000 records under 2,000 tasks):
// opening and rendering the project form (budget: under 30 ms), converting a task of
// 10,000 records with its save (under 500 ms), and a new project copying the tasks of a
// 500-task project (under 200 ms).

#include "BenchFormsEnvironment.h"
#include "EventWait.h"

#include "app/Classes/forms/ConvertTimedTasksForm.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/TeamSharing.h"
#include "app/Classes/projects/forms/ProjectForm.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormRenderViewController.h"
#include "Vellum/FormTextInputCore.h"
#include "VellumWidgets/FormRenderViewWidget.h"
#include "VellumWidgets/FormViewFactory.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// The form made for an existing project and rendered into a shown window, as the side pane
// shows it.
void BM_ProjectFormOpenAndRender(benchmark::State& state) {
    Environment environment;
    Project* project = environment.model->projects(DataFilter::unfiltered(), false).first();
    QWidget window;
    window.resize(440, 1400);
    window.show();
    for (auto _ : state) {
        auto form = std::make_shared<ProjectForm>(*environment.model, environment.sharing, nullptr,
                                                  FormViewFactory::shared(), project);
        FormRenderViewController controller(form, false);
        auto* view = dynamic_cast<FormRenderViewWidget*>(controller.view());
        view->setParent(&window);
        view->resize(440, 1400);
        view->show();
        controller.render();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ProjectFormOpenAndRender)->Unit(benchmark::kMillisecond);

// Done on a task of 10,000 records made a sub-task of another: the conversion, the moving
// of the records, and the save.
void BM_ConvertTaskWith10000Records(benchmark::State& state) {
    Environment environment;
    Project* project = environment.model->projects(DataFilter::unfiltered(), false).first();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* task = static_cast<TimedTask*>(environment.model->createTask(project, TaskType::timed));
        task->setValue(QStringLiteral("name"), QStringLiteral("Heavy %1").arg(++round));
        auto* target = static_cast<TimedTask*>(environment.model->createTask(project, TaskType::timed));
        target->setValue(QStringLiteral("name"), QStringLiteral("Target %1").arg(round));
        const QDateTime start = LargeStore::kFirst;
        for (int i = 0; i < 10000; ++i) {
            auto* record = createNewEntity<TimedTaskRecord>(environment.view());
            record->setValue(QStringLiteral("timeStart"), start.addSecs(i * 3600));
            record->setValue(QStringLiteral("timeEnd"), start.addSecs(i * 3600 + 1800));
            record->setToOne(QStringLiteral("relatedTask"), task);
        }
        LargeStore::saveOrReport(&environment.view());
        bool closed = false;
        ConvertTimedTasksForm form(
            *environment.model, [](std::function<void()> completion) { completion(); }, nullptr,
            FormViewFactory::shared(), task);
        QObject receiver;
        form.addObserver(
            &receiver, [&closed](EventProtocol*, const QVariant&) { closed = true; }, Form::Event::close);
        choose(form.relatedElement(), target->uniqueID());
        state.ResumeTiming();
        press(form.doneButton());
        runEventsUntil([&] { return closed; });
    }
}
BENCHMARK(BM_ConvertTaskWith10000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

// Done in a new project's form that copies the tasks of a project of 500 tasks.
void BM_CopyTasksOf500TaskProject(benchmark::State& state) {
    Environment environment;
    Project* source = environment.model->createProject(SourceType::local);
    source->setValue(QStringLiteral("name"), QStringLiteral("Template"));
    for (int i = 0; i < 500; ++i)
        environment.model->createTask(source, TaskType::timed)
            ->setValue(QStringLiteral("name"), QStringLiteral("Task %1").arg(i));
    LargeStore::saveOrReport(&environment.view());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ProjectForm form(*environment.model, environment.sharing, nullptr, FormViewFactory::shared(),
                         nullptr);
        dynamic_cast<FormTextInputCore&>(form.nameElement())
            .textDidChange(QStringLiteral("Copy %1").arg(++round));
        choose(form.copyTasksElement(), source->uniqueID());
        state.ResumeTiming();
        press(form.doneButton());
    }
}
BENCHMARK(BM_CopyTasksOf500TaskProject)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

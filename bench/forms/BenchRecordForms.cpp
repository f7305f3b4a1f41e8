// The record forms on the large store (200,000 records under 2,000 tasks): opening and
// rendering the time record form with its list of 2,000 tasks (budget: under 30 ms), Done
// on 1,000 selected records changing their note, with its save (under 200 ms, one undo
// step), and the add-notes form with its list of recent notes (under 10 ms).

#include "BenchFormsEnvironment.h"
#include "EventWait.h"

#include "app/Classes/forms/AddNotesForm.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormMultilineTextInputCore.h"
#include "Vellum/FormRenderViewController.h"
#include "VellumWidgets/FormRenderViewWidget.h"
#include "VellumWidgets/FormViewFactory.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

RecordFormServices services(const Environment& environment) {
    return {*environment.model, nullptr, nullptr, nullptr};
}

// The newest records of the store, newest first.
QList<TimedTaskRecord*> newestRecords(const Environment& environment, int count) {
    DataModel::RecordQuery query;
    query.from = LargeStore::kFirst;
    query.to = LargeStore::kLast;
    query.type = TaskType::timed;
    query.limit = count;
    query.ascending = false;
    QList<TimedTaskRecord*> records;
    for (ATaskRecord* record : environment.model->records(query))
        records.append(static_cast<TimedTaskRecord*>(record));
    return records;
}

// The form for one record made and rendered into a shown window, as the side pane shows it.
void BM_TimeRecordFormOpenAndRender(benchmark::State& state) {
    Environment environment;
    const QList<TimedTaskRecord*> records = newestRecords(environment, 10);
    QWidget window;
    window.resize(420, 1000);
    window.show();
    qsizetype tasks = 0;
    for (auto _ : state) {
        auto form = std::make_shared<TimedTaskRecordForm>(services(environment), FormViewFactory::shared(),
                                                          QList<TimedTaskRecord*>{records.last()});
        FormRenderViewController controller(form, false);
        auto* view = dynamic_cast<FormRenderViewWidget*>(controller.view());
        view->setParent(&window);
        view->resize(420, 1000);
        view->show();
        controller.render();
        QApplication::processEvents();
        tasks = form->tasksElement().numberOfItems();
    }
    state.counters["entries"] = double(tasks);
}
BENCHMARK(BM_TimeRecordFormOpenAndRender)->Unit(benchmark::kMillisecond);

// Done on 1,000 selected records whose note the user changed: the writing, in one undo
// group, and the save that follows at once.
void BM_TimeRecordFormDoneOn1000Records(benchmark::State& state) {
    Environment environment;
    const QList<TimedTaskRecord*> records = newestRecords(environment, 1000);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TimedTaskRecordForm form(services(environment), FormViewFactory::shared(), records);
        dynamic_cast<FormMultilineTextInputCore&>(form.noteElement())
            .textDidChange(QStringLiteral("Note %1").arg(++round));
        bool closed = false;
        QObject receiver;
        form.addObserver(
            &receiver, [&closed](EventProtocol*, const QVariant&) { closed = true; }, Form::Event::close);
        state.ResumeTiming();
        form.doneButton().buttonClickedHandler()(form.doneButton());
        runEventsUntil([&] { return closed; });
    }
}
BENCHMARK(BM_TimeRecordFormDoneOn1000Records)->Unit(benchmark::kMillisecond)->Iterations(5);

// The notes dialog of the newest record: the form with the task's recent notes.
void BM_AddNotesFormOpen(benchmark::State& state) {
    Environment environment;
    TimedTaskRecord* record = newestRecords(environment, 1).first();
    qsizetype notes = 0;
    for (auto _ : state) {
        AddNotesForm form(*environment.model, FormViewFactory::shared(), record);
        notes = form.recentNotesElement().numberOfItems() - 1;
    }
    state.counters["notes"] = double(notes);
}
BENCHMARK(BM_AddNotesFormOpen)->Unit(benchmark::kMillisecond);

} // namespace

// Mirroring 10,000 time entries of the last 83 days into an empty calendar: the runs of
// one calendar sync (20 batches of 500 with their follow-ups), then the same with the
// store's commit of the 10,000 event files to disk.

#include "EventWait.h"
#include "LargeStore.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/calendar/CalendarChangeTracker.h"
#include "app/Classes/sync/calendar/CalendarSync.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Calendar/CalendarStore.h"
#include "Plinth/Clock.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

namespace {

constexpr int kRecords = 10'000;

// A store holding the records, and a calendar sync switched on with an empty calendar.
struct Setup {
    explicit Setup(const QTemporaryDir& folder) {
        model = LargeStore::openModel(folder.path());
        QDir().mkpath(folder.filePath(QStringLiteral("calendars/home/work")));
        sync = std::make_unique<CalendarSync>(*model);
        sync->calendarStore().requestAccess();
        model->localPreferences().setEnableCalendarSync(true);
        model->localPreferences().setCalendarSyncCalendarID(QStringLiteral("home/work"));

        ObjectContext* view = model->coreDataCoordinator().viewContext();
        auto* project = model->createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), QStringLiteral("Acme"));
        auto* task = static_cast<TimedTask*>(model->createTask(project, TaskType::timed));
        task->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        const QDateTime first = Clock::now().addDays(-83);
        for (int r = 0; r < kRecords; ++r) {
            auto* record = model->createTimedTaskRecord(task);
            record->setValue(QStringLiteral("timeStart"), first.addSecs(qint64(r) * 720));
            record->setValue(QStringLiteral("timeEnd"), first.addSecs(qint64(r) * 720 + 300));
            record->setValue(QStringLiteral("note"), QStringLiteral("Worked on item %1").arg(r));
        }
        view->save();
        sync->changeTracker().markAllRecordsChanged();
    }
    ~Setup() {
        sync.reset();
        model.reset();
    }
    qsizetype files() const {
        return QDir(QString::fromUtf8(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/calendars/home/work"))
            .entryList({QStringLiteral("*.ics")}, QDir::Files)
            .size();
    }

    std::unique_ptr<DataModel> model;
    std::unique_ptr<CalendarSync> sync;
};

void BM_Mirror10000IntoAnEmptyCalendar(benchmark::State& state) {
    qsizetype written = 0;
    double withCommit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        auto setup = std::make_unique<Setup>(*folder);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        bool done = false;
        setup->sync->sync([&] { done = true; });
        runEventsUntil([&] { return done; });
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        // Destroying the engine commits the events still waiting in memory.
        setup->sync.reset();
        withCommit = double(clock.nsecsElapsed()) / 1e9;
        written = setup->files();
        setup.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["events"] = double(written);
    state.counters["s_with_commit"] = withCommit;
}
// Only the sync is timed, not the set-up nor removing the files afterwards; the CPU column
// is the main thread's during the sync. Each repetition is one mirroring; the median of
// three is the figure to read.
BENCHMARK(BM_Mirror10000IntoAnEmptyCalendar)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

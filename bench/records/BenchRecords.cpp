// The records screen's headless work on a store of 200,000 records under 2,000 tasks over
// eight years: the list of a month by day with gap rows, on a freshly opened store and
// again in the running program; a move to the period before with its new list; a
// whole year by day with gap rows; and a copy of 1,000 records.

#include "LargeStore.h"

#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/records/RecordsClipboard.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "platform/dispatch/ThreadArenas.h"
#include "Plinth/Clock.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>

namespace {

QTemporaryDir* g_large = nullptr;

// A model on the large store whose user works eight hours Monday to Friday, the list laid
// out by day, newest first, with gap rows, and a filter of the kind.
struct Screen {
    explicit Screen(CustomDateInterval mode) : model(LargeStore::openModel(g_large->path())) {
        ObjectContext* view = model->coreDataCoordinator().viewContext();
        Preferences::fetch(*view)->setValue(QStringLiteral("workingTimes"),
                                            QStringLiteral("0,28800,28800,28800,28800,28800,0"));
        LocalPreferences& preferences = model->localPreferences();
        preferences.setRecordsGrouping(0);
        preferences.setRecordsSortAscending(false);
        preferences.setRecordsShowGaps(true);
        preferences.setRecordsDateInterval(int(mode));
        filter = std::make_unique<RecordsFilterModel>(*model, members, preferences);
    }

    qsizetype build() { return model->recordsListEntries(filter->filter()).size(); }

    std::unique_ptr<DataModel> model;
    TeamMemberList members;
    std::unique_ptr<RecordsFilterModel> filter;
};

// The screen's first list after the start: every record of the month is read from the store.
void BM_MonthEntriesFirstBuild(benchmark::State& state) {
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<Screen>(CustomDateInterval::month);
        state.ResumeTiming();
        rows = screen->build();
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MonthEntriesFirstBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// A reload after a change elsewhere, with the month's objects in memory.
void BM_MonthEntriesReload(benchmark::State& state) {
    Screen screen(CustomDateInterval::month);
    qsizetype rows = screen.build();
    for (auto _ : state)
        rows = screen.build();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MonthEntriesReload)->Unit(benchmark::kMillisecond);

// The period arrow: the month before, and its list, read from the store the first time.
void BM_MonthPeriodMove(benchmark::State& state) {
    Screen screen(CustomDateInterval::month);
    screen.build();
    qsizetype rows = 0;
    for (auto _ : state) {
        screen.filter->previousPeriod();
        rows = screen.build();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MonthPeriodMove)->Unit(benchmark::kMillisecond)->Iterations(24);

// A year by day with a gap row for each short day and each empty working day.
void BM_YearDayGroupingWithGaps(benchmark::State& state) {
    Screen screen(CustomDateInterval::year);
    qsizetype rows = screen.build();
    for (auto _ : state)
        rows = screen.build();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_YearDayGroupingWithGaps)->Unit(benchmark::kMillisecond);

// 1,000 selected records of the last month, newest first.
QList<ATaskRecord*> thousandRecords(DataModel& model) {
    DataModel::RecordQuery query;
    query.from = LargeStore::kLast.addMonths(-1);
    query.to = LargeStore::kLast;
    query.ascending = false;
    query.limit = 1000;
    return model.records(query);
}

// Copy: the identifiers, the lines with their total, and the content handed over.
void BM_CopyThousandRecords(benchmark::State& state) {
    Screen screen(CustomDateInterval::month);
    const QList<ATaskRecord*> records = thousandRecords(*screen.model);
    QStringList identifiers;
    for (const ATaskRecord* record : records)
        identifiers.append(record->uniqueID());
    RecordsClipboard clipboard(*screen.model);
    qsizetype size = 0;
    for (auto _ : state) {
        std::unique_ptr<QMimeData> content(clipboard.mimeData(records, identifiers, false));
        size = content->text().size();
    }
    state.counters["records"] = double(records.size());
    state.counters["characters"] = double(size);
}
BENCHMARK(BM_CopyThousandRecords)->Unit(benchmark::kMillisecond);

// The invoicing application reading those records' billable items, made at the copy.
void BM_CopiedBillableItems(benchmark::State& state) {
    Screen screen(CustomDateInterval::month);
    const QList<ATaskRecord*> records = thousandRecords(*screen.model);
    RecordsClipboard clipboard(*screen.model);
    qsizetype size = 0;
    for (auto _ : state) {
        std::unique_ptr<QMimeData> content(clipboard.mimeData(records, {}, false));
        size = content->data(QLatin1String(BillableItems::mimeType)).size();
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_CopiedBillableItems)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    QCoreApplication app(argc, argv);
    QTemporaryDir large;
    g_large = &large;
    Clock::setNowForTesting(LargeStore::kLast.addSecs(3600));
    LargeStore::build(large.path());
    WorldFormatter formatter;
    ModelEnvironment::setFormatter(&formatter);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ModelEnvironment::setFormatter(nullptr);
    return 0;
}

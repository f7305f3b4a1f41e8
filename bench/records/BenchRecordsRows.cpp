// The rows of the records screen on the store of 200,000 records under 2,000 tasks: the
// looks of 1,000 record rows of a month computed from their records and settings, and those
// looks shown by row views that a list reuses, as it does while scrolling and reloading.
// Every column is shown.

#include "LargeStore.h"

#include "app/Classes/controls/RecordsCell.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/rows/RecordGroup.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/records/RecordRowStyleBuilder.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "platform/dispatch/ThreadArenas.h"
#include "Plinth/Clock.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

namespace {

constexpr qsizetype kRows = 1000;
// About the rows a window shows at once, each view reused for every twentieth row.
constexpr qsizetype kViews = 20;

QTemporaryDir* g_large = nullptr;

// The month's list by day, every column shown; its first 1,000 record rows.
struct Rows {
    Rows() : model(LargeStore::openModel(g_large->path())) {
        LocalPreferences& preferences = model->localPreferences();
        preferences.setRecordsGrouping(0);
        preferences.setRecordsShowGaps(true);
        preferences.setRecordsColumns(1 | 2 | 4 | 8 | 16 | 32 | 64);
        preferences.setRecordsDateInterval(int(CustomDateInterval::month));
        filter = std::make_unique<RecordsFilterModel>(*model, members, preferences);
        builder = std::make_unique<RecordRowStyleBuilder>(preferences, model->teamSession());
        columns = builder->columnLists();
        entries = model->recordsListEntries(filter->filter());
        for (const RecordsListRow& row : entries) {
            if (const auto* record = std::get_if<ATaskRecord*>(&row); record && records.size() < kRows)
                records.append(*record);
        }
    }

    std::unique_ptr<DataModel> model;
    TeamMemberList members;
    std::unique_ptr<RecordsFilterModel> filter;
    std::unique_ptr<RecordRowStyleBuilder> builder;
    RecordColumnLists columns;
    QList<RecordsListRow> entries;
    QList<ATaskRecord*> records;
};

void BM_RecordRowStyles(benchmark::State& state) {
    Rows rows;
    for (auto _ : state) {
        for (ATaskRecord* record : rows.records)
            benchmark::DoNotOptimize(rows.builder->recordStyle(*record, rows.columns.record, {}));
    }
    state.counters["rows"] = double(rows.records.size());
}
BENCHMARK(BM_RecordRowStyles)->Unit(benchmark::kMillisecond);

// The looks computed once; each shown by one of the reused row views.
void BM_RecordRowsApplied(benchmark::State& state) {
    Rows rows;
    std::vector<std::unique_ptr<RecordsCell>> cells;
    for (qsizetype i = 0; i < kViews; ++i) {
        cells.push_back(std::make_unique<RecordsCell>());
        cells.back()->resize(900, RecordsCell::rowHeight);
    }
    QList<RecordRowStyle> styles;
    for (ATaskRecord* record : rows.records) {
        if (std::optional<RecordRowStyle> style = rows.builder->recordStyle(*record, rows.columns.record, {}))
            styles.append(*style);
    }
    for (auto _ : state) {
        qsizetype index = 0;
        for (const RecordRowStyle& style : styles)
            cells[std::size_t(index++ % kViews)]->apply(style);
    }
    state.counters["rows"] = double(styles.size());
}
BENCHMARK(BM_RecordRowsApplied)->Unit(benchmark::kMillisecond);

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
    WorldFormatter formatter;
    ModelEnvironment::setFormatter(&formatter);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ModelEnvironment::setFormatter(nullptr);
    return 0;
}

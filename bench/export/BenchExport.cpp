// The text exports and the invoicing exchange on the store of 200,000 records under 2,000
// tasks: the rows and the CSV text of every record, the rows and the JSON text of every
// record, each read from the store as an export reads them, and one exchange pass with every
// task billable; and one exchange pass over 200 projects with 50,000 billable records. Peak memory is
// reported as the counter "peakMB": the process's largest resident size during the benchmark, the peak of
// building the store and of the benchmarks before it left out; "openMB" is the resident size once the store
// is open, before any export.

#include "LargeStore.h"
#include "ProcessMemory.h"

#include "app/Classes/export/CSVExporter.h"
#include "app/Classes/export/ExportRowReader.h"
#include "app/Classes/export/GrandTotalExchange.h"
#include "app/Classes/export/JSONExporter.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "EventWait.h"
#include "platform/dispatch/ThreadArenas.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>

namespace {

QTemporaryDir* g_large = nullptr;
QTemporaryDir* g_exchange = nullptr;

DataModel::RecordQuery allRecords() {
    DataModel::RecordQuery query;
    query.from = LargeStore::kFirst.addDays(-1);
    query.to = LargeStore::kLast.addDays(1);
    return query;
}

void BM_RowsAndCSV(benchmark::State& state) {
    ProcessMemory::resetPeak();
    auto model = LargeStore::openModel(g_large->path());
    state.counters["openMB"] = ProcessMemory::resident();
    qsizetype length = 0;
    qsizetype records = 0;
    for (auto _ : state) {
        const CSVExporter exporter(ExportEnvironment::current(*model->coreDataCoordinator().viewContext()));
        ExportRowReader reader(*model, allRecords());
        length = exporter
                     .exportCSV([&](const BaseExporter::RowPart& part) {
                         reader.read(exporter, ExportClusterOption::none, part);
                     })
                     .size();
        records = reader.recordIDs().size();
    }
    state.counters["records"] = double(records);
    state.counters["chars"] = double(length);
    state.counters["peakMB"] = ProcessMemory::peak();
}
BENCHMARK(BM_RowsAndCSV)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RowsAndJSON(benchmark::State& state) {
    ProcessMemory::resetPeak();
    auto model = LargeStore::openModel(g_large->path());
    state.counters["openMB"] = ProcessMemory::resident();
    qsizetype length = 0;
    qsizetype records = 0;
    for (auto _ : state) {
        const JSONExporter exporter(ExportEnvironment::current(*model->coreDataCoordinator().viewContext()));
        ExportRowReader reader(*model, allRecords());
        length = exporter
                     .exportJSONData([&](const BaseExporter::RowPart& part) {
                         reader.read(exporter, ExportClusterOption::none, part);
                     })
                     .size();
        records = reader.recordIDs().size();
    }
    state.counters["records"] = double(records);
    state.counters["bytes"] = double(length);
    state.counters["peakMB"] = ProcessMemory::peak();
}
BENCHMARK(BM_RowsAndJSON)->Unit(benchmark::kMillisecond)->Iterations(3);

// One exchange pass after another over the store of the data folder, every task billable.
void runExchangePasses(benchmark::State& state, const QString& dataHome) {
    ProcessMemory::resetPeak();
    auto model = LargeStore::openModel(dataHome);
    ObjectContext* view = model->coreDataCoordinator().viewContext();
    for (ATask* task : fetch<ATask>(*view, std::nullopt, std::nullopt, std::nullopt))
        task->setValue(QStringLiteral("billable"), true);
    LargeStore::saveOrReport(view);
    GrandTotalSyncManager holder;
    holder.setBilledStateStore(
        std::make_unique<PersistableList<qint64>>(dataHome + QStringLiteral("/store")));
    GrandTotalExchange exchange(*model, holder, nullptr, nullptr, QDBusConnection::sessionBus());
    int passes = 0;
    QObject::connect(&exchange, &GrandTotalExchange::exportFinished, [&] { ++passes; });
    // The first pass writes every project's file; later ones rewrite only files whose text changed.
    double firstPassMs = -1;
    for (auto _ : state) {
        const int before = passes;
        QElapsedTimer pass;
        pass.start();
        exchange.exportDataToGrandTotal();
        runEventsUntil([&] { return passes != before; });
        if (firstPassMs < 0)
            firstPassMs = double(pass.nsecsElapsed()) / 1e6;
    }
    state.counters["firstPassMs"] = firstPassMs;
    state.counters["peakMB"] = ProcessMemory::peak();
}

// The budget's pass: 200 projects, 50,000 billable records.
void BM_ExchangePass(benchmark::State& state) {
    runExchangePasses(state, g_exchange->path());
}
BENCHMARK(BM_ExchangePass)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every record of the large store: 20 projects, 200,000 billable records.
void BM_ExchangePassLargeStore(benchmark::State& state) {
    runExchangePasses(state, g_large->path());
}
BENCHMARK(BM_ExchangePassLargeStore)->Unit(benchmark::kMillisecond)->Iterations(3);

// 50,000 records spread evenly over the large store's years, round robin over 2,000 tasks
// of 200 projects.
void buildExchangeStore(const QString& dataHome) {
    constexpr int kProjects = 200;
    constexpr int kTasksPerProject = 10;
    constexpr int kRecords = 50000;
    auto model = LargeStore::openModel(dataHome);
    ObjectContext* view = model->coreDataCoordinator().viewContext();
    QList<TimedTask*> tasks;
    for (int p = 0; p < kProjects; ++p) {
        auto* project = createNewEntity<Project>(*view);
        project->setValue(QStringLiteral("name"),
                          QStringLiteral("Project %1").arg(p, 3, 10, QLatin1Char('0')));
        for (int t = 0; t < kTasksPerProject; ++t) {
            auto* task = createNewEntity<TimedTask>(*view);
            task->setValue(QStringLiteral("name"), QStringLiteral("Task %1").arg(t, 2, 10, QLatin1Char('0')));
            task->setValue(QStringLiteral("hourlyRate"), 80.0);
            task->setToOne(QStringLiteral("relatedProject"), project);
            tasks.append(task);
        }
    }
    const qint64 spacing = LargeStore::kFirst.secsTo(LargeStore::kLast) / kRecords;
    for (int i = 0; i < kRecords; ++i) {
        auto* record = createNewEntity<TimedTaskRecord>(*view);
        const QDateTime start = LargeStore::kFirst.addSecs(i * spacing);
        record->writeSilently([&] {
            record->setValue(QStringLiteral("timeStart"), start);
            record->setValue(QStringLiteral("timeEnd"), start.addSecs(spacing / 2));
            record->setValue(QStringLiteral("note"), QStringLiteral("Worked on item %1").arg(i));
        });
        record->setToOne(QStringLiteral("relatedTask"), tasks[i % tasks.size()]);
    }
    model->applySortOrder();
    LargeStore::saveOrReport(view);
}

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    QCoreApplication app(argc, argv);
    QTemporaryDir large;
    g_large = &large;
    Clock::setNowForTesting(LargeStore::kLast.addSecs(3600));
    LargeStore::build(large.path());
    QTemporaryDir exchange;
    g_exchange = &exchange;
    buildExchangeStore(exchange.path());
    WorldFormatter formatter;
    formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
    ModelEnvironment::setFormatter(&formatter);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ModelEnvironment::setFormatter(nullptr);
    return 0;
}

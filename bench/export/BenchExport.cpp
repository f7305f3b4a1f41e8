// The text exports and the invoicing exchange on the store of 200,000 records under 2,000
// tasks: the rows and the CSV text of every record, the rows and the JSON text of every
// record, and one exchange pass with every task billable. Peak memory is reported as the
// counter "peakMB" (the process's maximum resident size so far), beside "loadedMB", the
// same figure once the store is built and its records are loaded, before any export.

#include "LargeStore.h"

#include "app/Classes/export/CSVExporter.h"
#include "app/Classes/export/GrandTotalExchange.h"
#include "app/Classes/export/JSONExporter.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>

#include <sys/resource.h>

namespace {

QTemporaryDir* g_large = nullptr;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QList<ATaskRecord*> allRecords(DataModel& model) {
    DataModel::RecordQuery query;
    query.from = LargeStore::kFirst.addDays(-1);
    query.to = LargeStore::kLast.addDays(1);
    return model.records(query);
}

void BM_RowsAndCSV(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    const QList<ATaskRecord*> records = allRecords(*model);
    state.counters["loadedMB"] = peakMegabytes();
    qsizetype length = 0;
    for (auto _ : state) {
        const CSVExporter exporter(ExportEnvironment::current(*model->coreDataCoordinator().viewContext()));
        length = exporter.exportCSV(records, ExportClusterOption::none).size();
    }
    state.counters["records"] = double(records.size());
    state.counters["chars"] = double(length);
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_RowsAndCSV)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RowsAndJSON(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    const QList<ATaskRecord*> records = allRecords(*model);
    state.counters["loadedMB"] = peakMegabytes();
    qsizetype length = 0;
    for (auto _ : state) {
        const JSONExporter exporter(ExportEnvironment::current(*model->coreDataCoordinator().viewContext()));
        length = exporter.exportJSON(records, ExportClusterOption::none).size();
    }
    state.counters["records"] = double(records.size());
    state.counters["chars"] = double(length);
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_RowsAndJSON)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every project's file rewritten: 20 projects, 200,000 billable records.
void BM_ExchangePass(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    ObjectContext* view = model->coreDataCoordinator().viewContext();
    for (ATask* task : fetch<ATask>(*view, std::nullopt, std::nullopt, std::nullopt))
        task->setValue(QStringLiteral("billable"), true);
    LargeStore::saveOrReport(view);
    GrandTotalSyncManager holder;
    holder.setBilledStateStore(
        std::make_unique<PersistableList<qint64>>(g_large->filePath(QStringLiteral("store"))));
    GrandTotalExchange exchange(*model, holder, nullptr, nullptr, QDBusConnection::sessionBus());
    int passes = 0;
    QObject::connect(&exchange, &GrandTotalExchange::exportFinished, [&] { ++passes; });
    for (auto _ : state) {
        const int before = passes;
        exchange.exportDataToGrandTotal();
        while (passes == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_ExchangePass)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir large;
    g_large = &large;
    Clock::setNowForTesting(LargeStore::kLast.addSecs(3600));
    LargeStore::build(large.path());
    WorldFormatter formatter;
    formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
    ModelEnvironment::setFormatter(&formatter);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ModelEnvironment::setFormatter(nullptr);
    return 0;
}

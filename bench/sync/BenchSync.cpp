// Applying one pull of 10,000 incoming sync dictionaries through the resolver: 10
// categories, 90 projects, 900 timed tasks and 9,000 time entries, records first so that
// every parent starts as a placeholder. Once into an empty store, once again onto the
// store that already holds them all.

#include "LargeStore.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/CoreDataSyncObjectResolver.h"
#include "app/Classes/model/DataModel.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

namespace {

constexpr int kCategories = 10;
constexpr int kProjects = 90;
constexpr int kTasks = 900;
constexpr int kRecords = 9000;

QString id(const char* kind, int number) {
    return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(number, 5, 10, QLatin1Char('0'));
}

QList<QJsonObject> pull() {
    QList<QJsonObject> dicts;
    const QDateTime first(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    for (int r = 0; r < kRecords; ++r) {
        const QDateTime start = first.addSecs(qint64(r) * 3600);
        dicts.append({{"id", id("R", r)},
                      {"type", "TimedTaskRecord"},
                      {"related_id", id("T", r % kTasks)},
                      {"revision", 1},
                      {"billing_state", 0},
                      {"note", QStringLiteral("Worked on item %1").arg(r)},
                      {"time_start", start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                      {"time_end", start.addSecs(1800).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                      {"user_id", "ID_LOCAL_USER"},
                      {"locked", false}});
    }
    for (int t = 0; t < kTasks; ++t) {
        dicts.append({{"id", id("T", t)},
                      {"type", "TimedTask"},
                      {"related_id", id("P", t % kProjects)},
                      {"revision", 1},
                      {"name", QStringLiteral("Task %1").arg(t)},
                      {"note", ""},
                      {"billable", true},
                      {"created_date", "2024-01-01 08:00:00"},
                      {"completed_date", QJsonValue::Null},
                      {"hourly_rate", 90.0},
                      {"sort_index", t}});
    }
    for (int p = 0; p < kProjects; ++p) {
        dicts.append({{"id", id("P", p)},
                      {"type", "Project"},
                      {"related_id", id("C", p % kCategories)},
                      {"revision", 1},
                      {"name", QStringLiteral("Project %1").arg(p)},
                      {"color", 0x4465F9},
                      {"created_date", "2024-01-01 08:00:00"}});
    }
    for (int c = 0; c < kCategories; ++c) {
        dicts.append({{"id", id("C", c)},
                      {"type", "ProjectCategory"},
                      {"related_id", QJsonValue::Null},
                      {"revision", 1},
                      {"name", QStringLiteral("Category %1").arg(c)},
                      {"sortIndex", c}});
    }
    return dicts;
}

// A data model on the store in `folder`, with the cloud engine's monitor and resolver.
struct Engine {
    explicit Engine(const QTemporaryDir& folder) {
        model = LargeStore::openModel(folder.path());
        monitor = std::make_unique<CoreDataSaveMonitor>(SourceType::local, *model);
        monitor->setMonitoringEnabled(true);
        resolver = std::make_unique<CoreDataSyncObjectResolver>(*model, *monitor);
    }
    ~Engine() {
        resolver.reset();
        monitor.reset();
        model.reset();
    }

    // Until the completion; answers whether the store saved.
    bool apply(const QList<QJsonObject>& dicts) {
        bool done = false;
        bool saved = false;
        resolver->resolve(
            dicts, {}, [](double) {},
            [&](bool result) {
                saved = result;
                done = true;
            });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return saved;
    }

    std::unique_ptr<DataModel> model;
    std::unique_ptr<CoreDataSaveMonitor> monitor;
    std::unique_ptr<CoreDataSyncObjectResolver> resolver;
};

void BM_Apply10000New(benchmark::State& state) {
    const QList<QJsonObject> dicts = pull();
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        auto engine = std::make_unique<Engine>(folder);
        state.ResumeTiming();
        if (!engine->apply(dicts))
            state.SkipWithError("the store did not save");
        state.PauseTiming();
        stored = count(*engine->model->coreDataCoordinator().viewContext(), QStringLiteral("ATaskRecord"));
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["dictionaries"] = double(dicts.size());
    state.counters["records"] = stored;
}
BENCHMARK(BM_Apply10000New)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Apply10000OntoTheSameObjects(benchmark::State& state) {
    const QList<QJsonObject> dicts = pull();
    QTemporaryDir folder;
    Engine engine(folder);
    engine.apply(dicts);
    for (auto _ : state) {
        if (!engine.apply(dicts))
            state.SkipWithError("the store did not save");
    }
    state.counters["dictionaries"] = double(dicts.size());
}
BENCHMARK(BM_Apply10000OntoTheSameObjects)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

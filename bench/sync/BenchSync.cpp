// Applying one pull of 10,000 incoming sync dictionaries through the resolver: 10
// categories, 90 projects, 900 timed tasks and 9,000 time entries, records first so that
// every parent starts as a placeholder. Once into an empty store, once again onto the
// store that already holds them all.
//
// Sync at scale, through the CouchDB-compatible server the tests run (pouchdb-server in
// memory on 127.0.0.1): a store of 20,000 time records (with their 100 tasks, 10 projects,
// category and preferences) seeded and pushed by the cloud engine into an empty database,
// and pulled from there into a new store. Beside them, in the same run, the same documents
// posted by a plain HTTP client (_bulk_docs, 200 a request as the push sends them) and read
// by it (_changes with include_docs, 400 a request as the pull asks for them): the server's
// own rate. The counters are documents a second.

#include "EventWait.h"
#include "LargeStore.h"

#include "support/clouddb/TestCloudServer.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/CoreDataSyncObjectResolver.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/CloudKitCache.h"
#include "app/Classes/sync/CloudKitCustomZoneOperation.h"
#include "app/Classes/sync/CloudKitPullChangesOperation.h"
#include "app/Classes/sync/CloudKitPushChangesOperation.h"
#include "app/Classes/sync/CloudKitSeedOperation.h"
#include "app/Classes/sync/CloudKitSync.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"
#include "platform/dispatch/ThreadArenas.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <cstdio>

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
        runEventsUntil([&] { return done; });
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

constexpr int kSyncedRecords = 20000;
constexpr int kPostBatch = 200;
constexpr int kReadBatch = 400;

TestCloudServer* g_server = nullptr;
// The database the last push filled: what the pulls and the plain client read.
QString g_pushed;
int g_database = 0;

QString newDatabase() {
    return QStringLiteral("bench-%1").arg(++g_database);
}

// Runs the operation on the coordinator's queue to its end; answers its error.
std::optional<CloudError> run(CloudKitCoordinator& coordinator,
                              const std::shared_ptr<CloudKitBaseOperation>& operation) {
    bool finished = false;
    operation->setFinishHandler([&finished] { MainQueue::async([&finished] { finished = true; }); });
    coordinator.operationQueue().addOperation(operation);
    runEventsUntil([&] { return finished; });
    return operation->error();
}

// One installation: a store in a data folder of its own, with cloud sync on against
// `database` of the bench's server.
struct Machine {
    explicit Machine(const QString& database) {
        model = LargeStore::openModel(folder.path());
        model->localPreferences().setCloudSyncState(1);
        CloudServerConfiguration server = g_server->configuration();
        server.databaseName = database;
        coordinator.container().setConfiguration(server);
        engine = std::make_unique<CloudKitSync>(coordinator, *model);
        engine->setup();
    }
    ~Machine() {
        engine.reset();
        model.reset();
    }

    // 10 projects of 10 timed tasks and the records, an hour each, round robin over the tasks.
    void addRecords() {
        ObjectContext* view = model->coreDataCoordinator().viewContext();
        QList<TimedTask*> tasks;
        for (int p = 0; p < 10; ++p) {
            Project* project = model->createProject(SourceType::local);
            project->setValue(QStringLiteral("name"), QStringLiteral("Project %1").arg(p));
            for (int t = 0; t < 10; ++t) {
                auto* task = static_cast<TimedTask*>(model->createTask(project, TaskType::timed));
                task->setValue(QStringLiteral("name"), QStringLiteral("Task %1-%2").arg(p).arg(t));
                tasks.append(task);
            }
        }
        const QDateTime first(QDate(2023, 1, 1), QTime(8, 0), Qt::UTC);
        for (int r = 0; r < kSyncedRecords; ++r) {
            TimedTaskRecord* record = model->createTimedTaskRecord(tasks.at(r % tasks.size()));
            const QDateTime start = first.addSecs(qint64(r) * 3600);
            record->setValue(QStringLiteral("timeStart"), start);
            record->setValue(QStringLiteral("timeEnd"), start.addSecs(1800));
            record->setValue(QStringLiteral("note"), QStringLiteral("Worked on item %1").arg(r));
        }
        LargeStore::saveOrReport(view);
    }

    int records() const {
        return count(*model->coreDataCoordinator().viewContext(), QStringLiteral("TimedTaskRecord"));
    }

    QTemporaryDir folder;
    std::unique_ptr<DataModel> model;
    CloudKitCoordinator coordinator;
    std::unique_ptr<CloudKitSync> engine;
};

// The plain client: one connection to the server as the test user.
std::unique_ptr<httplib::Client> plainClient() {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", g_server->port());
    client->set_basic_auth(TestCloudServer::user, TestCloudServer::password);
    client->set_read_timeout(120, 0);
    client->set_keep_alive(true);
    // As the program's own connections: a body in pieces does not wait for acknowledgements.
    client->set_tcp_nodelay(true);
    return client;
}

// Every document of `database` but the design ones, as the server holds them.
QJsonArray allDocuments(const QString& database) {
    const httplib::Result result =
        plainClient()->Get(("/" + database + "/_all_docs?include_docs=true").toStdString());
    QJsonArray documents;
    if (!result || result->status != 200)
        return documents;
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
    for (const QJsonValue& row : answer.value(QStringLiteral("rows")).toArray())
        documents.append(row.toObject().value(QStringLiteral("doc")));
    return documents;
}

void reportRate(benchmark::State& state, qsizetype documents) {
    state.counters["documents"] = double(documents);
    state.counters["documentsPerSecond"] =
        benchmark::Counter(double(documents), benchmark::Counter::kIsIterationInvariantRate);
}

// Seeds a store of 20,000 records into an empty database: what a first sync sends.
void BM_PushRecords(benchmark::State& state) {
    qsizetype documents = 0;
    for (auto _ : state) {
        const QString database = newDatabase();
        Machine machine(database);
        machine.addRecords();
        if (run(machine.coordinator, std::make_shared<CloudKitCustomZoneOperation>(machine.coordinator))) {
            state.SkipWithError("the database was not made");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        run(machine.coordinator, std::make_shared<CloudKitSeedOperation>(machine.coordinator, *machine.model,
                                                                         machine.engine->saveMonitor(),
                                                                         machine.engine->localCache()));
        const std::optional<CloudError> error =
            run(machine.coordinator, std::make_shared<CloudKitPushChangesOperation>(
                                         machine.coordinator, *machine.model, machine.engine->saveMonitor(),
                                         machine.engine->localCache(), machine.engine->syncObjectResolver()));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        documents = allDocuments(database).size();
        if (error || machine.engine->saveMonitor().hasPendingChanges() || documents < kSyncedRecords) {
            state.SkipWithError("the push did not send every record");
            return;
        }
        g_pushed = database;
    }
    reportRate(state, documents);
}
BENCHMARK(BM_PushRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The documents of the last push posted into an empty database by the plain client.
void BM_PostPlain(benchmark::State& state) {
    const QJsonArray documents = allDocuments(g_pushed);
    QList<std::string> bodies;
    for (qsizetype first = 0; first < documents.size(); first += kPostBatch) {
        QJsonArray batch;
        for (qsizetype i = first; i < std::min(first + kPostBatch, documents.size()); ++i) {
            QJsonObject document = documents.at(i).toObject();
            document.remove(QStringLiteral("_rev"));
            batch.append(document);
        }
        bodies.append(QJsonDocument(QJsonObject{{QStringLiteral("docs"), batch}})
                          .toJson(QJsonDocument::Compact)
                          .toStdString());
    }
    if (documents.size() < kSyncedRecords) {
        state.SkipWithError("no push to copy");
        return;
    }
    for (auto _ : state) {
        const std::string path = "/" + newDatabase().toStdString();
        const auto client = plainClient();
        if (const httplib::Result made = client->Put(path, "", "application/json");
            !made || made->status != 201) {
            state.SkipWithError("the database was not made");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        for (const std::string& body : bodies) {
            const httplib::Result result = client->Post(path + "/_bulk_docs", body, "application/json");
            if (!result || result->status != 201) {
                state.SkipWithError("a post failed");
                return;
            }
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    reportRate(state, documents.size());
}
BENCHMARK(BM_PostPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The last push's database pulled into a new store.
void BM_PullRecords(benchmark::State& state) {
    int records = 0;
    for (auto _ : state) {
        Machine machine(g_pushed);
        QElapsedTimer clock;
        clock.start();
        const std::optional<CloudError> error =
            run(machine.coordinator, std::make_shared<CloudKitPullChangesOperation>(
                                         machine.coordinator, *machine.model, machine.engine->saveMonitor(),
                                         machine.engine->localCache(), machine.engine->syncObjectResolver()));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        records = machine.records();
        if (error || records != kSyncedRecords) {
            state.SkipWithError("the pull did not bring every record");
            return;
        }
    }
    state.counters["records"] = records;
    reportRate(state, allDocuments(g_pushed).size());
}
BENCHMARK(BM_PullRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The last push's database read by the plain client through the change feed, each answer parsed.
void BM_ReadPlain(benchmark::State& state) {
    qsizetype documents = 0;
    for (auto _ : state) {
        const auto client = plainClient();
        documents = 0;
        QJsonValue since = 0;
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const QString sequence = since.isString() ? since.toString() : QString::number(since.toInteger());
            const std::string path =
                QStringLiteral("/%1/_changes?since=%2&limit=%3&include_docs=true&style=main_only")
                    .arg(g_pushed, QString::fromLatin1(QUrl::toPercentEncoding(sequence)))
                    .arg(kReadBatch)
                    .toStdString();
            const httplib::Result result = client->Get(path);
            if (!result || result->status != 200) {
                state.SkipWithError("a read failed");
                return;
            }
            const QJsonObject answer =
                QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
            const QJsonArray rows = answer.value(QStringLiteral("results")).toArray();
            documents += rows.size();
            since = answer.value(QStringLiteral("last_seq"));
            if (rows.size() < kReadBatch)
                break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    reportRate(state, documents);
}
BENCHMARK(BM_ReadPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    QCoreApplication app(argc, argv);
    TestCloudServer server;
    if (!server.failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.failure()));
        return 1;
    }
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

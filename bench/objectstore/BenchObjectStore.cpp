// Budgets of the object store on a store of 200,000 records under 2,000 tasks: opening it
// and fetching one month, a fetch by unique identifier, a save of 1,000 changed records
// (its plain floor also with the log synced at every commit, as the store does), and the
// resident memory after the month fetch; a batch of 10,000 inserts that looks each up
// first; and creating and saving 100,000 records in a new store, as imports do. Each is measured next to the
// same work done with plain sqlite3 calls, the floor.
//
// With --million, a store of 1,000,000 records is built as well, and counting the records of
// one month and fetching one month of one concrete record kind are measured on it beside
// the plain queries (building it takes a while, so it is not in the default run).

#include "platform/dispatch/ThreadArenas.h"
#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/ObjectStore.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr int kTasks = 2000;
constexpr int kRecords = 200000;
constexpr int kProjects = 20;
// Records are spread evenly over three years, about 5,500 a month.
const QDateTime kFirst(QDate(2022, 1, 1), QTime(8, 0), QTimeZone::utc());
constexpr qint64 kSpacing = 3LL * 365 * 86400 / kRecords;
const QDateTime kMonthStart(QDate(2023, 6, 1), QTime(0, 0), QTimeZone::utc());
const QDateTime kMonthEnd(QDate(2023, 7, 1), QTime(0, 0), QTimeZone::utc());

constexpr int kBulkRecords = 100000;
constexpr int kMillionRecords = 1000000;

QString g_path;
QString g_folder;
QString g_millionPath;

std::shared_ptr<ObjectModel> makeModel() {
    auto model = std::make_shared<ObjectModel>(QStringLiteral("Velt3_12"), 12);
    model->addEntity(QStringLiteral("AData"))
        .setAbstract(true)
        .attribute(QStringLiteral("uniqueID"), AttributeType::string)
        .attribute(QStringLiteral("name"), AttributeType::string)
        .attribute(QStringLiteral("sortIndex"), AttributeType::integer)
        .attribute(QStringLiteral("revision"), AttributeType::integer)
        .attribute(QStringLiteral("source"), AttributeType::integer)
        .attribute(QStringLiteral("createdDate"), AttributeType::date);
    model->addEntity(QStringLiteral("Project"), QStringLiteral("AData"))
        .attribute(QStringLiteral("color"), AttributeType::integer)
        .toMany(QStringLiteral("tasks"), QStringLiteral("ATask"), QStringLiteral("relatedProject"),
                DeleteRule::cascade);
    model->addEntity(QStringLiteral("ATask"), QStringLiteral("AData"))
        .setAbstract(true)
        .attribute(QStringLiteral("billable"), AttributeType::boolean)
        .toOne(QStringLiteral("relatedProject"), QStringLiteral("Project"), QStringLiteral("tasks"))
        .toMany(QStringLiteral("records"), QStringLiteral("ATaskRecord"), QStringLiteral("relatedTask"),
                DeleteRule::cascade);
    model->addEntity(QStringLiteral("TimedTask"), QStringLiteral("ATask"))
        .attribute(QStringLiteral("hourlyRate"), AttributeType::real);
    model->addEntity(QStringLiteral("ATaskRecord"))
        .setAbstract(true)
        .attribute(QStringLiteral("uniqueID"), AttributeType::string)
        .attribute(QStringLiteral("timeStart"), AttributeType::date)
        .attribute(QStringLiteral("timeEnd"), AttributeType::date)
        .attribute(QStringLiteral("note"), AttributeType::string)
        .attribute(QStringLiteral("userID"), AttributeType::string)
        .attribute(QStringLiteral("billingState"), AttributeType::integer)
        .attribute(QStringLiteral("revision"), AttributeType::integer)
        .attribute(QStringLiteral("source"), AttributeType::integer)
        .attribute(QStringLiteral("lastModified"), AttributeType::date)
        .toOne(QStringLiteral("relatedTask"), QStringLiteral("ATask"), QStringLiteral("records"))
        .index({QStringLiteral("timeStart")})
        .index({QStringLiteral("userID"), QStringLiteral("timeEnd")})
        .setTableName(QStringLiteral("record"));
    model->addEntity(QStringLiteral("TimedTaskRecord"), QStringLiteral("ATaskRecord"));
    return model;
}

QString recordID(int i) {
    return QStringLiteral("REC-%1-7F3A").arg(i, 8, 10, QLatin1Char('0'));
}

// The i-th record of a task, as the stores below hold them.
void insertRecord(ObjectContext& context, int i, ManagedObject* task) {
    ManagedObject* record = context.insertObject(QStringLiteral("TimedTaskRecord"));
    const QDateTime start = kFirst.addSecs(i * kSpacing);
    record->setValue(QStringLiteral("uniqueID"), recordID(i));
    record->setValue(QStringLiteral("timeStart"), start);
    record->setValue(QStringLiteral("timeEnd"), start.addSecs(1800));
    record->setValue(QStringLiteral("note"), QStringLiteral("Worked on item ") + QString::number(i));
    record->setValue(QStringLiteral("userID"), QStringLiteral("ID_LOCAL_USER"));
    record->setValue(QStringLiteral("billingState"), 0);
    record->setValue(QStringLiteral("revision"), 0);
    record->setValue(QStringLiteral("source"), 0);
    record->setToOne(QStringLiteral("relatedTask"), task);
}

void buildStore() {
    auto store = ObjectStore::open(g_path, makeModel());
    ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
    QList<ManagedObject*> tasks;
    for (int p = 0; p < kProjects; ++p) {
        ManagedObject* project = context.insertObject(QStringLiteral("Project"));
        project->setValue(QStringLiteral("name"), QStringLiteral("Project ") + QString::number(p));
        for (int t = 0; t < kTasks / kProjects; ++t) {
            ManagedObject* task = context.insertObject(QStringLiteral("TimedTask"));
            task->setValue(QStringLiteral("name"), QStringLiteral("Task ") + QString::number(t));
            task->setValue(QStringLiteral("uniqueID"),
                           QStringLiteral("TASK-") + QString::number(tasks.size()));
            task->setToOne(QStringLiteral("relatedProject"), project);
            tasks.append(task);
        }
    }
    for (int i = 0; i < kRecords; ++i)
        insertRecord(context, i, tasks[i % tasks.size()]);
    if (!context.save())
        std::fprintf(stderr, "building the store failed\n");
}

FetchRequest monthRequest(const QString& entity = QStringLiteral("ATaskRecord")) {
    FetchRequest request(entity);
    request.predicate =
        Predicate::compare(QStringLiteral("timeStart"), Predicate::Operator::greaterOrEqual, kMonthStart) &&
        Predicate::compare(QStringLiteral("timeStart"), Predicate::Operator::less, kMonthEnd);
    request.sortDescriptors = {SortDescriptor(QStringLiteral("timeStart"))};
    return request;
}

// Every column of a record, as the store reads them into its objects: the floor reads the
// same data, not a part of it.
struct PlainRecord {
    qint64 pk;
    // Whether the row is of the one concrete kind the stores hold.
    bool timed;
    QString uniqueID;
    qint64 start;
    qint64 end;
    QString note;
    QString userID;
    qint64 billingState;
    qint64 revision;
    qint64 source;
    qint64 lastModified;
    qint64 task;
};

constexpr std::string_view kPlainRecordColumns =
    "pk, entity, uniqueID, timeStart, timeEnd, note, userID, billingState, revision, source, "
    "lastModified, relatedTask";

// "SELECT <every column of a record> FROM record <rest>"
std::string selectPlainRecords(std::string_view rest) {
    return std::string("SELECT ").append(kPlainRecordColumns).append(" FROM record ").append(rest);
}

QString columnText(sqlite3_stmt* statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

PlainRecord plainRecord(sqlite3_stmt* statement) {
    const char* entity = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    return {sqlite3_column_int64(statement, 0),
            entity && std::strcmp(entity, "TimedTaskRecord") == 0,
            columnText(statement, 2),
            sqlite3_column_int64(statement, 3),
            sqlite3_column_int64(statement, 4),
            columnText(statement, 5),
            columnText(statement, 6),
            sqlite3_column_int64(statement, 7),
            sqlite3_column_int64(statement, 8),
            sqlite3_column_int64(statement, 9),
            sqlite3_column_int64(statement, 10),
            sqlite3_column_int64(statement, 11)};
}

std::vector<PlainRecord> plainMonth(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(
        db, selectPlainRecords("WHERE timeStart >= ? AND timeStart < ? ORDER BY timeStart").c_str(), -1,
        &statement, nullptr);
    sqlite3_bind_int64(statement, 1, kMonthStart.toMSecsSinceEpoch());
    sqlite3_bind_int64(statement, 2, kMonthEnd.toMSecsSinceEpoch());
    std::vector<PlainRecord> records;
    while (sqlite3_step(statement) == SQLITE_ROW)
        records.push_back(plainRecord(statement));
    sqlite3_finalize(statement);
    return records;
}

long residentKilobytes() {
    long pages = 0;
    long resident = 0;
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `work` in a fresh child process and answers its resident memory afterwards (kB).
template <typename Work> long residentAfter(Work work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        work();
        const long kilobytes = residentKilobytes();
        if (write(pipeEnds[1], &kilobytes, sizeof kilobytes) != sizeof kilobytes)
            _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    long kilobytes = -1;
    if (read(pipeEnds[0], &kilobytes, sizeof kilobytes) != sizeof kilobytes)
        kilobytes = -1;
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return kilobytes;
}

void BM_OpenAndFetchMonth(benchmark::State& state) {
    size_t fetched = 0;
    for (auto _ : state) {
        auto store = ObjectStore::open(g_path, makeModel());
        ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
        fetched = size_t(context.fetch(monthRequest()).size());
    }
    state.counters["records"] = double(fetched);
}
BENCHMARK(BM_OpenAndFetchMonth)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Plain_OpenAndFetchMonth(benchmark::State& state) {
    size_t fetched = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        fetched = plainMonth(db).size();
        sqlite3_close(db);
    }
    state.counters["records"] = double(fetched);
}
BENCHMARK(BM_Plain_OpenAndFetchMonth)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FetchByUniqueID(benchmark::State& state) {
    auto store = ObjectStore::open(g_path, makeModel());
    ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, kRecords - 1);
    for (auto _ : state) {
        FetchRequest request(QStringLiteral("ATaskRecord"));
        request.predicate = Predicate::compare(QStringLiteral("uniqueID"), Predicate::Operator::equal,
                                               recordID(pick(random)));
        request.fetchLimit = 1;
        const auto found = context.fetch(request);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FetchByUniqueID)->Unit(benchmark::kMicrosecond);

sqlite3_stmt* selectByUniqueID(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, selectPlainRecords("WHERE uniqueID = ? LIMIT 1").c_str(), -1, &statement, nullptr);
    return statement;
}

void BM_Plain_FetchByUniqueID(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = selectByUniqueID(db);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, kRecords - 1);
    for (auto _ : state) {
        const QByteArray id = recordID(pick(random)).toUtf8();
        sqlite3_bind_text(statement, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            PlainRecord record = plainRecord(statement);
            benchmark::DoNotOptimize(record);
        }
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
BENCHMARK(BM_Plain_FetchByUniqueID)->Unit(benchmark::kMicrosecond);

void BM_Save1000ChangedRecords(benchmark::State& state) {
    auto store = ObjectStore::open(g_path, makeModel());
    ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
    FetchRequest request = monthRequest();
    request.fetchLimit = 1000;
    const auto records = context.fetch(request);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (ManagedObject* record : records)
            record->setValue(QStringLiteral("note"), QStringLiteral("Changed ") + QString::number(round));
        state.ResumeTiming();
        if (!context.save())
            state.SkipWithError("save failed");
    }
    state.counters["records"] = double(records.size());
}
BENCHMARK(BM_Save1000ChangedRecords)->Unit(benchmark::kMillisecond)->Iterations(20);

void plainSave1000ChangedRecords(benchmark::State& state, const char* synchronous) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr);
    const std::vector<PlainRecord> month = plainMonth(db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "UPDATE record SET note = ? WHERE pk = ?", -1, &statement, nullptr);
    int round = 0;
    for (auto _ : state) {
        ++round;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (size_t i = 0; i < 1000 && i < month.size(); ++i) {
            const QByteArray note = (QStringLiteral("Plain ") + QString::number(round)).toUtf8();
            sqlite3_bind_text(statement, 1, note.constData(), note.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 2, month[i].pk);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

void BM_Plain_Save1000ChangedRecords(benchmark::State& state) {
    plainSave1000ChangedRecords(state, "PRAGMA synchronous=NORMAL");
}
BENCHMARK(BM_Plain_Save1000ChangedRecords)->Unit(benchmark::kMillisecond)->Iterations(20);

// The write-ahead log synced at every commit, as the store syncs each save: the floor of
// the same durable work.
void BM_Plain_Save1000ChangedRecordsSynced(benchmark::State& state) {
    plainSave1000ChangedRecords(state, "PRAGMA synchronous=FULL");
}
BENCHMARK(BM_Plain_Save1000ChangedRecordsSynced)->Unit(benchmark::kMillisecond)->Iterations(20);

// A batch that looks each object up before it makes it, as a sync pull does: 10,000 records
// inserted into the context, each after a fetch by its unique identifier, nothing saved.
constexpr int kLookedUpInserts = 10000;

QString newRecordID(int i) {
    return QStringLiteral("NEW-%1").arg(i, 8, 10, QLatin1Char('0'));
}

void BM_InsertAfterFetchByUniqueID10000(benchmark::State& state) {
    auto store = ObjectStore::open(g_path, makeModel());
    size_t found = 0;
    for (auto _ : state) {
        ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
        ManagedObject* task = context.fetch(FetchRequest(QStringLiteral("TimedTask"))).value(0);
        found = 0;
        for (int i = 0; i < kLookedUpInserts; ++i) {
            FetchRequest request(QStringLiteral("ATaskRecord"));
            request.predicate = Predicate::compare(QStringLiteral("uniqueID"), Predicate::Operator::equal,
                                                   newRecordID(i / 2));
            request.fetchLimit = 1;
            if (!context.fetch(request).isEmpty()) {
                ++found;
                continue;
            }
            ManagedObject* record = context.insertObject(QStringLiteral("TimedTaskRecord"));
            record->setValue(QStringLiteral("uniqueID"), newRecordID(i / 2));
            record->setValue(QStringLiteral("timeStart"), kMonthStart.addSecs(i));
            record->setToOne(QStringLiteral("relatedTask"), task);
        }
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_InsertAfterFetchByUniqueID10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Plain_InsertAfterFetchByUniqueID10000(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* select = selectByUniqueID(db);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO record (pk, entity, uniqueID, timeStart, relatedTask) "
                       "VALUES ((SELECT MAX(pk) + 1 FROM record), 'TimedTaskRecord', ?, ?, 2)",
                       -1, &insert, nullptr);
    size_t found = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        found = 0;
        for (int i = 0; i < kLookedUpInserts; ++i) {
            const QByteArray id = newRecordID(i / 2).toUtf8();
            sqlite3_bind_text(select, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
            const bool exists = sqlite3_step(select) == SQLITE_ROW;
            sqlite3_reset(select);
            if (exists) {
                ++found;
                continue;
            }
            sqlite3_bind_text(insert, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, kMonthStart.addSecs(i).toMSecsSinceEpoch());
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.counters["found"] = double(found);
}
BENCHMARK(BM_Plain_InsertAfterFetchByUniqueID10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A new store with one project and one task, for the bulk inserts.
QString makeBulkStore(int round) {
    const QString path =
        g_folder + QStringLiteral("/bulk-") + QString::number(round) + QStringLiteral(".data");
    auto store = ObjectStore::open(path, makeModel());
    ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
    ManagedObject* project = context.insertObject(QStringLiteral("Project"));
    ManagedObject* task = context.insertObject(QStringLiteral("TimedTask"));
    task->setToOne(QStringLiteral("relatedProject"), project);
    if (!context.save())
        std::fprintf(stderr, "building the bulk store failed\n");
    return path;
}

void removeStore(const QString& path) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

void BM_CreateAndSave100000Records(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = makeBulkStore(++round);
        {
            auto store = ObjectStore::open(path, makeModel());
            ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
            FetchRequest taskRequest(QStringLiteral("TimedTask"));
            ManagedObject* task = context.fetch(taskRequest).value(0);
            state.ResumeTiming();
            for (int i = 0; i < kBulkRecords; ++i)
                insertRecord(context, i, task);
            if (!context.save())
                state.SkipWithError("save failed");
            state.PauseTiming();
        }
        removeStore(path);
        state.ResumeTiming();
    }
    state.counters["records"] = double(kBulkRecords);
}
BENCHMARK(BM_CreateAndSave100000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

// Inserts `count` records one transaction with plain sqlite3 calls, `spacing` seconds
// apart; answers whether every insert went through.
bool insertPlainRecords(sqlite3* db, int count, qint64 spacing) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO record (pk, entity, uniqueID, timeStart, timeEnd, note, userID, "
        "billingState, revision, source, relatedTask) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &statement, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool inserted = true;
    for (int i = 0; i < count; ++i) {
        const QDateTime start = kFirst.addSecs(i * spacing);
        const QByteArray uniqueID = recordID(i).toUtf8();
        const QByteArray note = (QStringLiteral("Worked on item ") + QString::number(i)).toUtf8();
        sqlite3_bind_int64(statement, 1, i + 1);
        sqlite3_bind_text(statement, 2, "TimedTaskRecord", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 3, uniqueID.constData(), uniqueID.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 4, start.toMSecsSinceEpoch());
        sqlite3_bind_int64(statement, 5, start.addSecs(1800).toMSecsSinceEpoch());
        sqlite3_bind_text(statement, 6, note.constData(), note.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 7, "ID_LOCAL_USER", -1, SQLITE_STATIC);
        sqlite3_bind_int64(statement, 8, 0);
        sqlite3_bind_int64(statement, 9, 0);
        sqlite3_bind_int64(statement, 10, 0);
        sqlite3_bind_int64(statement, 11, 2);
        inserted = sqlite3_step(statement) == SQLITE_DONE && inserted;
        sqlite3_reset(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(statement);
    return inserted;
}

void BM_Plain_Insert100000Records(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = makeBulkStore(++round);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        if (!insertPlainRecords(db, kBulkRecords, kSpacing))
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        state.PauseTiming();
        removeStore(path);
        state.ResumeTiming();
    }
    state.counters["records"] = double(kBulkRecords);
}
BENCHMARK(BM_Plain_Insert100000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

// The store's schema with one task, filled with plain inserts: the store itself is
// measured on it, not while building it.
void buildMillionStore() {
    QFile::rename(makeBulkStore(0), g_millionPath);
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_millionPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (!insertPlainRecords(db, kMillionRecords, 3LL * 365 * 86400 / kMillionRecords))
        std::fprintf(stderr, "building the store of a million records failed\n");
    sqlite3_close(db);
    // The first open after an import brings the planner's statistics up to date.
    ObjectStore::open(g_millionPath, makeModel());
}

void BM_Million_CountMonth(benchmark::State& state) {
    auto store = ObjectStore::open(g_millionPath, makeModel());
    ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
    FetchRequest request = monthRequest();
    request.sortDescriptors.clear();
    int count = 0;
    for (auto _ : state)
        count = context.count(request);
    state.counters["records"] = double(count);
}

void BM_Million_Plain_CountMonth(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_millionPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM record WHERE timeStart >= ? AND timeStart < ?", -1,
                       &statement, nullptr);
    qint64 count = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(statement, 1, kMonthStart.toMSecsSinceEpoch());
        sqlite3_bind_int64(statement, 2, kMonthEnd.toMSecsSinceEpoch());
        if (sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.counters["records"] = double(count);
}

// The abstract kind (every record) and one concrete kind.
void BM_Million_FetchMonth(benchmark::State& state, const QString& entity) {
    auto store = ObjectStore::open(g_millionPath, makeModel());
    size_t fetched = 0;
    for (auto _ : state) {
        ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
        fetched = size_t(context.fetch(monthRequest(entity)).size());
    }
    state.counters["records"] = double(fetched);
}

void BM_Million_Plain_FetchMonth(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_millionPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    size_t fetched = 0;
    for (auto _ : state)
        fetched = plainMonth(db).size();
    sqlite3_close(db);
    state.counters["records"] = double(fetched);
}

void registerMillionBenchmarks() {
    g_millionPath = g_folder + QStringLiteral("/Million.data");
    residentAfter([] { buildMillionStore(); });
    benchmark::RegisterBenchmark("BM_Million_CountMonth", BM_Million_CountMonth)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Million_Plain_CountMonth", BM_Million_Plain_CountMonth)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Million_FetchMonth", BM_Million_FetchMonth,
                                 QStringLiteral("ATaskRecord"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Million_FetchMonthOfOneKind", BM_Million_FetchMonth,
                                 QStringLiteral("TimedTaskRecord"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Million_Plain_FetchMonth", BM_Million_Plain_FetchMonth)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    QTemporaryDir folder;
    g_folder = folder.path();
    g_path = folder.filePath(QStringLiteral("Velt3.data"));
    // Built in a child process, so that the memory figures below start from a clean process.
    residentAfter([] { buildStore(); });

    const long store = residentAfter([] {
        auto opened = ObjectStore::open(g_path, makeModel());
        ObjectContext context(opened, ObjectContext::ConcurrencyType::mainQueue);
        benchmark::DoNotOptimize(context.fetch(monthRequest()));
    });
    const long plain = residentAfter([] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        benchmark::DoNotOptimize(plainMonth(db));
    });
    std::printf("Resident memory after opening and fetching one month: %.1f MB (plain sqlite3: %.1f MB)\n",
                store / 1024.0, plain / 1024.0);

    QCoreApplication app(argc, argv);
    const auto million = std::find(argv + 1, argv + argc, std::string_view("--million"));
    if (million != argv + argc) {
        std::rotate(million, million + 1, argv + argc);
        --argc;
        registerMillionBenchmarks();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The data model's figures on a store of 200,000 records under 2,000 tasks over eight
// years: the record query of one month through the facade (beside the object store's own
// fetch of the same month), the running records, the recent tasks, the first write of the
// widgets' local copy, the sort-order pass
// over an outline of 500 objects that is already in order, and deleting a project with
// its 10,000 records and undoing it. Besides, creating and saving 100,000 records through
// the record classes in a new store, as an import does, beside the same rows written with
// plain sqlite3 calls.

#include "LargeStore.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/SharedDataCoordinatorApp.h"
#include "app/SharedClasses/CloudKitCoordinator.h"

#include "platform/dispatch/ThreadArenas.h"
#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <sqlite3.h>

#include <array>
#include <cstdio>

namespace {

const QDateTime kMonthStart(QDate(2023, 6, 1), QTime(0, 0));
const QDateTime kMonthEnd(QDate(2023, 6, 30), QTime(23, 59, 59));
// "Now" is the end of the data, so that the last 30 days hold records.
const QDateTime kNow = LargeStore::kLast.addSecs(3600);
constexpr int kImportedRecords = 100000;

// Five categories of four projects with 24 tasks each: 5 + 20 + 480 = 505 objects.
void buildOutlineStore(const QTemporaryDir& folder) {
    auto model = LargeStore::openModel(folder.path());
    ObjectContext* view = model->coreDataCoordinator().viewContext();
    for (int c = 0; c < 5; ++c) {
        auto* category = createNewEntity<ProjectCategory>(*view);
        category->setValue(QStringLiteral("name"), QStringLiteral("Category %1").arg(c));
        for (int p = 0; p < 4; ++p) {
            auto* project = createNewEntity<Project>(*view);
            project->setValue(QStringLiteral("name"), QStringLiteral("Project %1").arg(p));
            project->setValue(QStringLiteral("source"), p % 2);
            project->setToOne(QStringLiteral("relatedCategory"), category);
            for (int t = 0; t < 24; ++t) {
                auto* task = createNewEntity<TimedTask>(*view);
                task->setValue(QStringLiteral("name"),
                               QStringLiteral("Task %1").arg(t, 2, 10, QLatin1Char('0')));
                task->setToOne(QStringLiteral("relatedProject"), project);
            }
        }
    }
    model->applySortOrder();
    LargeStore::saveOrReport(view);
}

QTemporaryDir* g_large = nullptr;
QTemporaryDir* g_outline = nullptr;

DataModel::RecordQuery monthQuery() {
    DataModel::RecordQuery query;
    query.from = kMonthStart;
    query.to = kMonthEnd;
    return query;
}

// Runs `work` on a data model opened afresh for each iteration, after the untimed `prepare`;
// answers how many objects the last run found.
size_t onFreshModel(benchmark::State& state, const std::function<void(DataModel&)>& prepare,
                    const std::function<size_t(DataModel&)>& work) {
    size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = LargeStore::openModel(g_large->path());
        prepare(*model);
        state.ResumeTiming();
        found = work(*model);
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    return found;
}

size_t queryMonth(DataModel& model) {
    return size_t(model.records(monthQuery()).size());
}

// A fresh context: the month's records and the 2,000 tasks and 20 projects they hang on are
// all read from the store.
void BM_RecordQueryMonth_FreshContext(benchmark::State& state) {
    state.counters["records"] = double(onFreshModel(
        state, [](DataModel&) {}, queryMonth));
}
BENCHMARK(BM_RecordQueryMonth_FreshContext)->Unit(benchmark::kMillisecond)->Iterations(10);

// The records screen opening a month in the running program, whose view context holds the
// outline (the projects screen and the menu-bar list read every task).
void BM_RecordQueryMonth_OutlineLoaded(benchmark::State& state) {
    const auto loadOutline = [](DataModel& model) {
        benchmark::DoNotOptimize(model.projects(DataFilter(), false));
        benchmark::DoNotOptimize(model.searchTasks({}));
    };
    state.counters["records"] = double(onFreshModel(state, loadOutline, queryMonth));
}
BENCHMARK(BM_RecordQueryMonth_OutlineLoaded)->Unit(benchmark::kMillisecond)->Iterations(10);

// The object store's own fetch of the same month, on a fresh context.
void BM_StoreFetchMonth_FreshContext(benchmark::State& state) {
    const auto fetchMonth = [](DataModel& model) {
        FetchRequest request(QStringLiteral("ATaskRecord"));
        request.predicate =
            Predicate::compare(QStringLiteral("timeStart"), Predicate::Operator::greaterOrEqual,
                               kMonthStart) &&
            Predicate::compare(QStringLiteral("timeStart"), Predicate::Operator::lessOrEqual, kMonthEnd);
        request.sortDescriptors = {SortDescriptor(QStringLiteral("timeStart"))};
        return size_t(model.coreDataCoordinator().viewContext()->fetch(request).size());
    };
    state.counters["records"] = double(onFreshModel(
        state, [](DataModel&) {}, fetchMonth));
}
BENCHMARK(BM_StoreFetchMonth_FreshContext)->Unit(benchmark::kMillisecond)->Iterations(10);

// Asking for the same month again (another filter on the records screen).
void BM_RecordQueryMonth_Again(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    size_t found = 0;
    for (auto _ : state)
        found = size_t(model->records(monthQuery()).size());
    state.counters["records"] = double(found);
}
BENCHMARK(BM_RecordQueryMonth_Again)->Unit(benchmark::kMillisecond);

void BM_RunningRecords(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    size_t found = 0;
    for (auto _ : state)
        found = size_t(model->runningRecords(TaskType::all).size());
    state.counters["records"] = double(found);
}
BENCHMARK(BM_RunningRecords)->Unit(benchmark::kMillisecond);

void BM_RecentTasks(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    size_t found = 0;
    for (auto _ : state)
        found = size_t(model->recentTasks(TaskType::all, 20, 30).size());
    state.counters["tasks"] = double(found);
}
BENCHMARK(BM_RecentTasks)->Unit(benchmark::kMillisecond);

// The widgets' local copy written for the first time after the start, on the main thread:
// the shared record made from the store (today, this week, this month, the timers, the recent
// tasks, every open project and task), its projects encoded and the copy stored. The view
// context holds the outline, as in the running program.
void BM_FirstLocalPublish(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto model = LargeStore::openModel(g_large->path());
        benchmark::DoNotOptimize(model->projects(DataFilter(), false));
        benchmark::DoNotOptimize(model->searchTasks({}));
        QTemporaryDir copy;
        CloudKitCoordinator coordinator;
        auto shared = std::make_unique<SharedDataCoordinatorApp>(
            coordinator, *model, nullptr, UserDefaults(copy.filePath(QStringLiteral("shared.ini"))));
        state.ResumeTiming();
        shared->publishLocally();
        state.PauseTiming();
        shared.reset();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstLocalPublish)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortOrderUnchanged500(benchmark::State& state) {
    auto model = LargeStore::openModel(g_outline->path());
    ObjectContext* view = model->coreDataCoordinator().viewContext();
    for (auto _ : state)
        model->applySortOrder();
    state.counters["changedObjects"] = double(view->updatedObjects().size() + view->insertedObjects().size());
}
BENCHMARK(BM_SortOrderUnchanged500)->Unit(benchmark::kMillisecond);

void BM_DeleteProjectWith10000RecordsAndUndo(benchmark::State& state) {
    auto model = LargeStore::openModel(g_large->path());
    ObjectContext* view = model->coreDataCoordinator().viewContext();
    FetchRequest first(Project::entityName());
    first.sortDescriptors = {SortDescriptor(QStringLiteral("sortIndex"))};
    first.fetchLimit = 1;
    const QList<ManagedObject*> found = view->fetch(first);
    if (found.isEmpty()) {
        state.SkipWithError("no project");
        return;
    }
    ManagedObject* project = found.first();
    int records = 0;
    for (ManagedObject* task : project->toMany(QStringLiteral("tasks")))
        records += int(task->toMany(QStringLiteral("records")).size());
    for (auto _ : state) {
        model->beginUndoGroup(QStringLiteral("Delete"));
        model->deleteObjects({project}, false);
        model->endUndoGroup();
        model->undo();
    }
    state.counters["records"] = records;
    state.counters["restored"] = project->isDeleted() ? 0 : 1;
}
BENCHMARK(BM_DeleteProjectWith10000RecordsAndUndo)->Unit(benchmark::kMillisecond)->Iterations(5);

// On the real clock, as an import runs: the records read "now" as they are made.
void BM_CreateAndSave100000Records(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            QTemporaryDir folder;
            auto model = LargeStore::openModel(folder.path());
            ObjectContext* view = model->coreDataCoordinator().viewContext();
            auto* task = createNewEntity<TimedTask>(*view);
            LargeStore::saveOrReport(view);
            Clock::setNowForTesting(QDateTime());
            state.ResumeTiming();
            const qint64 spacing = LargeStore::kFirst.secsTo(LargeStore::kLast) / kImportedRecords;
            for (int i = 0; i < kImportedRecords; ++i) {
                auto* record = createNewEntity<TimedTaskRecord>(*view);
                const QDateTime start = LargeStore::kFirst.addSecs(i * spacing);
                record->writeSilently([&] {
                    record->setValue(QStringLiteral("timeStart"), start);
                    record->setValue(QStringLiteral("timeEnd"), start.addSecs(1800));
                    record->setValue(QStringLiteral("note"), QStringLiteral("Imported item %1").arg(i));
                });
                record->setToOne(QStringLiteral("relatedTask"), task);
            }
            LargeStore::saveOrReport(view);
            state.PauseTiming();
            Clock::setNowForTesting(kNow);
        }
        state.ResumeTiming();
    }
    state.counters["records"] = double(kImportedRecords);
}
BENCHMARK(BM_CreateAndSave100000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of the case above: the same rows written with plain sqlite3 calls into the same
// table, in one transaction with the store's settings for a large write. Every column takes
// the value of a record that the record classes made, and the varying ones vary as above.
void BM_Plain_Insert100000Records(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        QString path;
        {
            auto model = LargeStore::openModel(folder.path());
            ObjectContext* view = model->coreDataCoordinator().viewContext();
            createNewEntity<TimedTaskRecord>(*view)->setToOne(QStringLiteral("relatedTask"),
                                                              createNewEntity<TimedTask>(*view));
            LargeStore::saveOrReport(view);
            path = model->coreDataCoordinator().storePath();
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_stmt* model = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM record", -1, &model, nullptr);
        sqlite3_step(model);
        QStringList columns;
        std::vector<sqlite3_value*> values;
        for (int c = 0; c < sqlite3_column_count(model); ++c) {
            columns.append(QLatin1Char('"') + QString::fromUtf8(sqlite3_column_name(model, c)) +
                           QLatin1Char('"'));
            values.push_back(sqlite3_value_dup(sqlite3_column_value(model, c)));
        }
        sqlite3_finalize(model);
        const auto column = [&columns](const char* name) {
            return int(columns.indexOf(QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"'))) + 1;
        };
        const QByteArray sql =
            QStringLiteral("INSERT INTO record (%1) VALUES (?%2)")
                .arg(columns.join(QLatin1Char(',')), QStringLiteral(",?").repeated(columns.size() - 1))
                .toUtf8();
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
        const qint64 spacing = LargeStore::kFirst.secsTo(LargeStore::kLast) / kImportedRecords;
        // Random identifiers, as the records get them, land all over their index.
        QRandomGenerator64 random(7);
        state.ResumeTiming();
        sqlite3_exec(db, "PRAGMA cache_size = -65536; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bool inserted = true;
        for (int i = 0; i < kImportedRecords; ++i) {
            for (int c = 0; c < int(values.size()); ++c)
                sqlite3_bind_value(insert, c + 1, values[size_t(c)]);
            const QDateTime start = LargeStore::kFirst.addSecs(i * spacing);
            std::array<quint64, 2> words{random.generate(), random.generate()};
            const QByteArray uniqueID =
                QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(words.data()), sizeof words))
                    .toString(QUuid::WithoutBraces)
                    .toUpper()
                    .toUtf8();
            const QByteArray note = QStringLiteral("Imported item %1").arg(i).toUtf8();
            sqlite3_bind_int64(insert, column("pk"), 1000 + i);
            sqlite3_bind_text(insert, column("uniqueID"), uniqueID.constData(), int(uniqueID.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, column("timeStart"), start.toMSecsSinceEpoch());
            sqlite3_bind_int64(insert, column("timeEnd"), start.addSecs(1800).toMSecsSinceEpoch());
            sqlite3_bind_text(insert, column("note"), note.constData(), int(note.size()), SQLITE_TRANSIENT);
            inserted = sqlite3_step(insert) == SQLITE_DONE && inserted;
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        if (!inserted)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_finalize(insert);
        for (sqlite3_value* value : values)
            sqlite3_value_free(value);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["records"] = double(kImportedRecords);
}
BENCHMARK(BM_Plain_Insert100000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    QCoreApplication app(argc, argv);
    QTemporaryDir large;
    QTemporaryDir outline;
    g_large = &large;
    g_outline = &outline;
    Clock::setNowForTesting(kNow);
    LargeStore::build(large.path());
    buildOutlineStore(outline);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

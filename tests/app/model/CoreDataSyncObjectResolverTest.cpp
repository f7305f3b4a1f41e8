#include "DataModelFixture.h"

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/CoreDataSyncObjectResolver.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/SharedClasses/SharedDataRecord.h"
#include "app/SharedClasses/SharedDataRecordCache.h"

#include "platform/objectstore/EntityDescription.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/ErrorLogCapture.h"

#include "objectstore/TestModel.h"

#include <cmath>

namespace {

QJsonObject dict(std::initializer_list<QPair<QString, QJsonValue>> entries) {
    QJsonObject object;
    for (const auto& [key, value] : entries)
        object.insert(key, value);
    return object;
}

} // namespace

// A local and a team resolver, each with its switched-on save monitor, over a store that
// holds the local project Clients / Web (revision 2) with the timed task Design and one
// of its time entries; the user defaults live in a temporary folder.
class CoreDataSyncObjectResolverTest : public DataModelFixture {
protected:
    struct Outcome {
        bool saved = false;
        QList<double> progress;
    };

    void SetUp() override {
        previousConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        DataModelFixture::SetUp();
        localMonitor = std::make_unique<CoreDataSaveMonitor>(SourceType::local, *model);
        teamMonitor = std::make_unique<CoreDataSaveMonitor>(SourceType::team, *model);
        localMonitor->setMonitoringEnabled(true);
        teamMonitor->setMonitoringEnabled(true);
        local = std::make_unique<CoreDataSyncObjectResolver>(*model, *localMonitor);
        team = std::make_unique<CoreDataSyncObjectResolver>(*model, *teamMonitor);

        category = model->createCategory(QStringLiteral("Clients"), SourceType::local);
        web = model->createProject(SourceType::local);
        web->setValue(QStringLiteral("name"), QStringLiteral("Web"));
        web->setValue(QStringLiteral("revision"), 2);
        web->setToOne(QStringLiteral("relatedCategory"), category);
        design = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
        design->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        entry = model->createTimedTaskRecord(design);
        entry->setValue(QStringLiteral("timeEnd"), entry->timeStart()->addSecs(600));
        ASSERT_TRUE(view->save());
        localMonitor->clear();
    }
    void TearDown() override {
        local.reset();
        team.reset();
        localMonitor.reset();
        teamMonitor.reset();
        DataModelFixture::TearDown();
        qputenv("XDG_CONFIG_HOME", previousConfigHome);
    }

    Outcome resolve(CoreDataSyncObjectResolver& resolver, const QList<QJsonObject>& updates,
                    const QList<QJsonObject>& deletions = {}) {
        Outcome outcome;
        bool done = false;
        resolver.resolve(
            updates, deletions, [&](double fraction) { outcome.progress.append(fraction); },
            [&](bool saved) {
                outcome.saved = saved;
                done = true;
            });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return done; }));
        return outcome;
    }

    template <class T> QList<T*> stored(const QString& uniqueID) {
        return fetch<T>(*view,
                        Predicate::compare(QStringLiteral("uniqueID"), Predicate::Operator::equal, uniqueID),
                        std::nullopt, std::nullopt);
    }

    QTemporaryDir configHome;
    QByteArray previousConfigHome;
    std::unique_ptr<CoreDataSaveMonitor> localMonitor;
    std::unique_ptr<CoreDataSaveMonitor> teamMonitor;
    std::unique_ptr<CoreDataSyncObjectResolver> local;
    std::unique_ptr<CoreDataSyncObjectResolver> team;
    ProjectCategory* category = nullptr;
    Project* web = nullptr;
    TimedTask* design = nullptr;
    TimedTaskRecord* entry = nullptr;
};

TEST_F(CoreDataSyncObjectResolverTest, UnknownParentsWaitAsHiddenPlaceholdersUntilTheirOwnDictionaryArrives) {
    resolve(*local, {dict({{"id", "R1"},
                           {"type", "TimedTaskRecord"},
                           {"related_id", "T1"},
                           {"revision", 0},
                           {"time_start", "2024-03-20 08:00:00"}})});
    auto* placeholder = fetch<TimedTask>(*view, QStringLiteral("T1"));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->revision(), -1);
    EXPECT_EQ(placeholder->source(), 0);
    EXPECT_EQ(placeholder->name(), QStringLiteral("Syncing…"));
    EXPECT_EQ(fetch<TimedTaskRecord>(*view, QStringLiteral("R1"))->relatedTask(), placeholder);
    EXPECT_FALSE(model->searchTasks({}).contains(placeholder));

    resolve(*local, {dict({{"id", "T1"},
                           {"type", "TimedTask"},
                           {"related_id", "P1"},
                           {"revision", 0},
                           {"name", "Review"}})});
    auto* project = fetch<Project>(*view, QStringLiteral("P1"));
    ASSERT_TRUE(project);
    EXPECT_EQ(project->revision(), -1);
    EXPECT_EQ(project->intValue(QStringLiteral("color")), 0xF58C6E);
    EXPECT_EQ(placeholder->name(), QStringLiteral("Review"));
    EXPECT_EQ(placeholder->revision(), 0);
    EXPECT_EQ(placeholder->relatedProject(), project);
    EXPECT_FALSE(model->projects({}, false).contains(project));

    resolve(*local, {dict({{"id", "P1"},
                           {"type", "Project"},
                           {"related_id", QJsonValue::Null},
                           {"revision", 0},
                           {"name", "Intranet"}})});
    EXPECT_TRUE(model->projects({}, false).contains(project));
    EXPECT_TRUE(model->searchTasks({}).contains(placeholder));
    EXPECT_EQ(stored<TimedTask>(QStringLiteral("T1")).size(), 1);
}

TEST_F(CoreDataSyncObjectResolverTest, IncomingValuesWinAlsoWithALowerRevision) {
    resolve(*local, {dict({{"id", web->uniqueID()},
                           {"type", "Project"},
                           {"related_id", category->uniqueID()},
                           {"revision", 1},
                           {"name", "Web (old)"}})});
    EXPECT_EQ(web->revision(), 1);
    EXPECT_EQ(web->name(), QStringLiteral("Web (old)"));
    EXPECT_EQ(stored<Project>(web->uniqueID()).size(), 1);
}

TEST_F(CoreDataSyncObjectResolverTest, ATaskThatBecameASubTaskElsewhereIsReplacedAndItsSubTasksGoBesideIt) {
    TimedSubTask* sketch = model->createTimedSubTask(design, QStringLiteral("Sketch"));
    ATaskRecord* onSketch = model->createTimedTaskRecord(sketch);
    ASSERT_TRUE(view->save());
    auto* parent = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
    ASSERT_TRUE(view->save());
    const QString designID = design->uniqueID();

    resolve(*local, {dict({{"id", designID},
                           {"type", "TimedSubTask"},
                           {"related_id", parent->uniqueID()},
                           {"revision", 3},
                           {"name", "Design"}})});
    const QList<TimedTask*> objects = stored<TimedTask>(designID);
    ASSERT_EQ(objects.size(), 1);
    auto* converted = dynamic_cast<TimedSubTask*>(objects.first());
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->relatedTask(), parent);
    EXPECT_EQ(entry->relatedTask(), converted);
    EXPECT_EQ(sketch->relatedTask(), parent) << "beside its old task, two levels deep";
    EXPECT_EQ(onSketch->relatedTask(), sketch);
    EXPECT_TRUE(design->isDeleted());

    // Back to a top-level task: the sub-task object takes the dictionary and the project
    // and stays below its parent.
    resolve(*local, {dict({{"id", designID},
                           {"type", "TimedTask"},
                           {"related_id", web->uniqueID()},
                           {"revision", 4},
                           {"name", "Design 2"}})});
    EXPECT_EQ(converted->name(), QStringLiteral("Design 2"));
    EXPECT_EQ(converted->relatedProject(), web);
    EXPECT_EQ(converted->relatedTask(), parent);
}

// Another machine that turns a task into a sub-task, or back, keeps its identifier and
// deletes the document of the old kind; both often arrive in one batch.
TEST_F(CoreDataSyncObjectResolverTest, AKindChangeArrivingWithTheOldKindsDeletionKeepsTheTask) {
    TimedSubTask* sketch = model->createTimedSubTask(design, QStringLiteral("Sketch"));
    auto* parent = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
    auto* other = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
    ASSERT_TRUE(view->save());
    const struct {
        const char* sentence;
        QString id;
        const char* newKind;
        const char* oldKind;
        QString relatedID;
        bool kept;
    } cases[] = {
        {"a sub-task back to a task", sketch->uniqueID(), "TimedTask", "TimedSubTask", web->uniqueID(), true},
        {"a task to a sub-task", design->uniqueID(), "TimedSubTask", "TimedTask", parent->uniqueID(), true},
        {"changed and deleted as the same kind", other->uniqueID(), "TimedTask", "TimedTask", web->uniqueID(),
         false},
    };
    for (const auto& c : cases) {
        const Outcome outcome = resolve(*local,
                                        {dict({{"id", c.id},
                                               {"type", c.newKind},
                                               {"related_id", c.relatedID},
                                               {"revision", 5},
                                               {"name", "Renamed"}})},
                                        {dict({{"id", c.id}, {"type", c.oldKind}})});
        EXPECT_TRUE(outcome.saved) << c.sentence;
        QList<ATask*> live;
        for (ATask* task : stored<ATask>(c.id)) {
            if (!task->isDeleted())
                live.append(task);
        }
        ASSERT_EQ(live.size(), c.kept ? 1 : 0) << c.sentence;
        if (c.kept) {
            EXPECT_EQ(live.first()->name(), QStringLiteral("Renamed")) << c.sentence;
        }
    }
}

// A sub-task below a sub-task would count in its task's total while no list shows it and it
// has no project: a sub-task named as a parent stands for its own task, as a sub-task dropped
// on a sibling moves beside it. That keeps every record where the lists find it.
TEST_F(CoreDataSyncObjectResolverTest, ASubTaskNamedAsAParentStandsForItsOwnTask) {
    ErrorLogCapture log;
    TimedSubTask* sketch = model->createTimedSubTask(design, QStringLiteral("Sketch"));
    ASSERT_TRUE(view->save());
    auto subtask = [](const char* id, const QString& parentID) {
        return dict({{"id", id}, {"type", "TimedSubTask"}, {"related_id", parentID}, {"revision", 0}});
    };
    resolve(*local, {
                        subtask("S2", sketch->uniqueID()),
                        dict({{"id", "R2"},
                              {"type", "TimedTaskRecord"},
                              {"related_id", "S2"},
                              {"revision", 0},
                              {"time_start", "2024-03-20 08:00:00"}}),
                        // Named first as a task, "B" turns out to be a sub-task: its sub-tasks
                        // go to its task too.
                        subtask("A", QStringLiteral("B")),
                        subtask("B", design->uniqueID()),
                    });
    for (const char* id : {"S2", "A", "B"}) {
        auto* made = fetch<TimedSubTask>(*view, QLatin1String(id));
        ASSERT_TRUE(made) << id;
        EXPECT_EQ(made->relatedTask(), design) << id;
        EXPECT_EQ(made->project(), web) << id;
    }
    EXPECT_EQ(fetch<TimedTaskRecord>(*view, QStringLiteral("R2"))->relatedTask(),
              fetch<TimedSubTask>(*view, QStringLiteral("S2")))
        << "a record stays on the sub-task it names";
    EXPECT_EQ(stored<TimedTask>(QStringLiteral("B")).size(), 1) << "the placeholder went";
    EXPECT_EQ(sketch->relatedTask(), design);
    EXPECT_EQ(log.entries().filter(QStringLiteral("stands for its task")).size(), 1);

    DataModel::RecordQuery query;
    query.from = at(2024, 3, 20);
    query.to = at(2024, 3, 20, 23, 59, 59);
    query.parents = {web};
    EXPECT_TRUE(names(model->records(query), "uniqueID").contains(QStringLiteral("R2")));
}

// With no task to stand for, a sub-task named as a parent is refused and the link kept.
TEST_F(CoreDataSyncObjectResolverTest, ASubTaskWithoutATaskIsRefusedAsAParent) {
    ErrorLogCapture log;
    TimedSubTask* sketch = model->createTimedSubTask(design, QStringLiteral("Sketch"));
    ASSERT_TRUE(view->save());
    resolve(*local,
            {dict({{"id", "O"}, {"type", "TimedSubTask"}, {"revision", 0}}), dict({{"id", sketch->uniqueID()},
                                                                                   {"type", "TimedSubTask"},
                                                                                   {"related_id", "O"},
                                                                                   {"revision", 1},
                                                                                   {"name", "Sketch 2"}})});
    EXPECT_EQ(sketch->relatedTask(), design);
    EXPECT_EQ(sketch->name(), QStringLiteral("Sketch 2"));
    EXPECT_EQ(log.entries().filter(QStringLiteral("a sub-task without a task")).size(), 1);
}

// A timer started on a task that a sync deletes before the timer was saved: the record goes
// with its task, as the stored ones do, instead of being saved without a task, where no list
// or total finds it and the next push sends it.
TEST_F(CoreDataSyncObjectResolverTest, ATimerNotYetSavedGoesWithTheTaskThatASyncDeletes) {
    TimedTaskRecord* running = model->createTimedTaskRecord(design);
    ASSERT_TRUE(running->isInserted());
    resolve(*local, {}, {dict({{"id", design->uniqueID()}, {"type", "TimedTask"}})});
    EXPECT_TRUE(design->isDeleted());
    EXPECT_TRUE(entry->isDeleted());
    EXPECT_TRUE(running->isDeleted());
    ASSERT_TRUE(view->save());
    EXPECT_EQ(count<ATaskRecord>(*view), 0);
}

TEST_F(CoreDataSyncObjectResolverTest, TheTotalsOfATaskFollowTheRecordsThatASyncChanges) {
    const DataFilter& all = DataFilter::unfiltered();
    auto utc = [](const QDateTime& date) {
        return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    const QDateTime start = *entry->timeStart();
    auto record = [&](const QString& id, int minutes) {
        return dict({{"id", id},
                     {"type", "TimedTaskRecord"},
                     {"related_id", design->uniqueID()},
                     {"revision", 1},
                     {"time_start", utc(start)},
                     {"time_end", utc(start.addSecs(minutes * 60))}});
    };
    // The stored totals, read before each sync.
    design->updatedCache();
    ASSERT_TRUE(view->save());
    EXPECT_EQ(design->roundedTimeSpent(all), 600);

    resolve(*local, {record(entry->uniqueID(), 30)});
    EXPECT_EQ(design->roundedTimeSpent(all), 1800) << "an entry's end changed";
    resolve(*local, {record(QStringLiteral("R2"), 15)});
    EXPECT_EQ(design->roundedTimeSpent(all), 2700) << "an entry added";
    resolve(*local, {}, {dict({{"id", entry->uniqueID()}, {"type", "TimedTaskRecord"}})});
    EXPECT_EQ(design->roundedTimeSpent(all), 900) << "an entry deleted";
    EXPECT_EQ(design->myRoundedTimeSpent(all), 900);
}

TEST_F(CoreDataSyncObjectResolverTest, AMissingRelatedIDUnlinksAllButATimeEntry) {
    auto* fixed = static_cast<FixedRateTask*>(model->createTask(web, TaskType::fixedRate));
    ATaskRecord* item = model->createFixedRateTaskRecord(fixed);
    ASSERT_TRUE(view->save());
    resolve(*local, {
                        dict({{"id", web->uniqueID()}, {"type", "Project"}, {"revision", 2}}),
                        dict({{"id", entry->uniqueID()}, {"type", "TimedTaskRecord"}, {"revision", 1}}),
                        dict({{"id", item->uniqueID()}, {"type", "FixedRateTaskRecord"}, {"revision", 1}}),
                    });
    EXPECT_EQ(web->relatedCategory(), nullptr);
    EXPECT_EQ(entry->relatedTask(), design);
    EXPECT_EQ(item->relatedTask(), nullptr);
}

TEST_F(CoreDataSyncObjectResolverTest, EachResolverFindsAndDeletesOnlyObjectsOfItsOwnSource) {
    const QString webID = web->uniqueID();
    resolve(*team, {dict({{"id", webID}, {"type", "Project"}, {"revision", 5}, {"name", "Team web"}})});
    const QList<Project*> both = stored<Project>(webID);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(web->name(), QStringLiteral("Web"));
    Project* teamWeb = both.first() == web ? both.last() : both.first();
    EXPECT_EQ(teamWeb->source(), 1);
    EXPECT_EQ(teamWeb->name(), QStringLiteral("Team web"));

    // The team server cannot delete the local project, nor the cloud the team one.
    resolve(*team, {}, {dict({{"id", design->uniqueID()}, {"type", "TimedTask"}})});
    EXPECT_FALSE(design->isDeleted());
    resolve(*local, {}, {dict({{"id", webID}, {"type", "Project"}})});
    EXPECT_EQ(stored<Project>(webID), (QList<Project*>{teamWeb}));
    EXPECT_TRUE(entry->isDeleted()) << "the delete rules take the project's tasks and records along";
    resolve(*team, {}, {dict({{"id", webID}, {"type", "Project"}})});
    EXPECT_TRUE(stored<Project>(webID).isEmpty());
}

TEST_F(CoreDataSyncObjectResolverTest, ProgressCountsTheHandledDictionariesAndAppliedChangesAreNotSentBack) {
    const Outcome outcome = resolve(*local,
                                    {dict({{"id", "C1"}, {"type", "ProjectCategory"}, {"revision", 0}}),
                                     dict({{"id", "X1"}, {"type", "Invoice"}}), dict({{"type", "Project"}})},
                                    {dict({{"id", "gone"}, {"type", "TimedTaskRecord"}})});
    EXPECT_TRUE(outcome.saved);
    // The update without an id counts in the total but takes no step.
    EXPECT_EQ(outcome.progress, (QList<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(localMonitor->processedUniqueIDs(), (QSet<QString>{"C1", "X1", "gone"}));
    EXPECT_EQ(localMonitor->pendingCounter(QStringLiteral("ProjectCategory##C1")), std::nullopt);
    EXPECT_TRUE(localMonitor->collectPendingChanges(500).updates.isEmpty());

    const Outcome empty = resolve(*local, {});
    EXPECT_EQ(empty.progress, (QList<double>{1.0}));
}

TEST_F(CoreDataSyncObjectResolverTest, ThePreferencesAreTheOneObjectWhateverTheirID) {
    resolve(*local, {dict({{"id", "other"}, {"type", "Preferences"}, {"currency_code", "CHF"}})});
    Preferences* preferences = Preferences::fetch(*view);
    EXPECT_EQ(preferences->stringValue(QStringLiteral("currencyCode")), QStringLiteral("CHF"));
    EXPECT_EQ(count<Preferences>(*view), 1);
}

TEST_F(CoreDataSyncObjectResolverTest, AFailedSaveIsReportedAndKeepsTheWidgetTimers) {
    SharedDataRecordCache cache;
    cache.record =
        CloudRecord{QStringLiteral("SharedDataUniqueID"), QStringLiteral("SharedDataRecord"), {}, {}};
    SharedDataRecord data;
    data.pendingSyncTimers = CloudKitSharedTimers{
        {{QStringLiteral("W1"), design->uniqueID(), QDateTime(QDate(2024, 3, 20), QTime(9, 0)), std::nullopt,
          QString(), 0, true}}};
    cache.setFields(data.cloudKitFields());
    cache.save();

    // Another writer makes the file refuse new rows, so that the resolver's save fails.
    ASSERT_TRUE(TestModel::refuseNewRows(model->coreDataCoordinator().storePath(), QStringLiteral("adata")));

    const Outcome outcome = resolve(*local, {dict({{"id", "P9"}, {"type", "Project"}, {"revision", 0}})});
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.progress.last(), 1.0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return events.contains(Event::databaseError); }));
    EXPECT_TRUE(stored<Project>(QStringLiteral("P9")).isEmpty());
    SharedDataRecordCache after;
    after.load();
    SharedDataRecord left;
    left.setField(QStringLiteral("pendingTimers"), after.fields().value(QStringLiteral("pendingTimers")));
    ASSERT_TRUE(left.pendingSyncTimers);
    EXPECT_EQ(left.pendingSyncTimers->timers.size(), 1);
}

TEST_F(CoreDataSyncObjectResolverTest, WidgetTimersAreMergedByTheResolverOfTheirTasksSource) {
    Project* shared = model->createProject(SourceType::team);
    auto* review = static_cast<TimedTask*>(model->createTask(shared, TaskType::timed));
    ASSERT_TRUE(view->save());
    const QDateTime nine(QDate(2024, 3, 20), QTime(9, 0));
    using Timer = CloudKitSharedTimers::Timer;
    const Timer stopped{
        QStringLiteral("W1"), design->uniqueID(), nine, nine.addSecs(1800), QStringLiteral("call"), 0, true};
    const Timer onTeamTask{
        entry->uniqueID(), review->uniqueID(), nine, std::nullopt, QStringLiteral("more"), 0, true};
    const Timer noTask{
        QStringLiteral("W3"), QStringLiteral("missing"), nine, std::nullopt, QString(), 0, true};
    SharedDataRecordCache cache;
    cache.record =
        CloudRecord{QStringLiteral("SharedDataUniqueID"), QStringLiteral("SharedDataRecord"), {}, {}};
    SharedDataRecord data;
    data.pendingSyncTimers = CloudKitSharedTimers{{stopped, onTeamTask, noTask}};
    cache.setFields(data.cloudKitFields());
    cache.save();
    auto pendingTimers = [] {
        SharedDataRecordCache now;
        now.load();
        SharedDataRecord read;
        read.setField(QStringLiteral("pendingTimers"), now.fields().value(QStringLiteral("pendingTimers")));
        return read.pendingSyncTimers.value_or(CloudKitSharedTimers()).timers;
    };

    resolve(*local, {});
    auto* created = fetch<TimedTaskRecord>(*view, QStringLiteral("W1"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->relatedTask(), design);
    EXPECT_EQ(created->timeStart(), nine);
    EXPECT_EQ(created->timeEnd(), nine.addSecs(1800));
    EXPECT_EQ(created->stringValue(QStringLiteral("note")), QStringLiteral("call"));
    EXPECT_EQ(localMonitor->pendingCounter(QStringLiteral("TimedTaskRecord##W1")), 1)
        << "sent by the next push";
    EXPECT_EQ(pendingTimers(), (QList<Timer>{onTeamTask}));

    entry->setValue(QStringLiteral("note"), QStringLiteral("first"));
    ASSERT_TRUE(view->save());
    resolve(*team, {});
    EXPECT_EQ(entry->stringValue(QStringLiteral("note")), QStringLiteral("first\nmore"));
    EXPECT_TRUE(pendingTimers().isEmpty());
}

TEST_F(CoreDataSyncObjectResolverTest, BadDictionariesAreLoggedAndSkippedAndLoseNothingStored) {
    ErrorLogCapture log;
    const QString webID = web->uniqueID();
    auto project = [&](std::initializer_list<QPair<QString, QJsonValue>> entries) {
        QJsonObject made{{QStringLiteral("id"), webID},
                         {QStringLiteral("type"), QStringLiteral("Project")},
                         {QStringLiteral("related_id"), category->uniqueID()}};
        for (const auto& [key, value] : entries)
            made.insert(key, value);
        return made;
    };
    const QString huge(10 << 20, QLatin1Char('x'));
    const struct {
        const char* sentence;
        QList<QJsonObject> updates;
        QList<QJsonObject> deletions;
        const char* logged;
    } cases[] = {
        {"an update without an id",
         {dict({{"type", "Project"}, {"name", "X"}})},
         {},
         "without a usable text"},
        {"an id that is a number", {dict({{"id", 7}, {"type", "Project"}})}, {}, "under \"id\""},
        {"an empty id", {dict({{"id", ""}, {"type", "Project"}})}, {}, "under \"id\""},
        {"an id of 10 MB", {dict({{"id", huge}, {"type", "Project"}})}, {}, "under \"id\""},
        {"an update without a type", {dict({{"id", webID}, {"name", "X"}})}, {}, "under \"type\""},
        {"an unknown entity", {dict({{"id", webID}, {"type", "Invoice"}})}, {}, "unknown type \"Invoice\""},
        {"an abstract entity", {dict({{"id", webID}, {"type", "AData"}})}, {}, "unknown type \"AData\""},
        {"a name of 10 MB", {project({{"name", huge}})}, {}, "keeps name"},
        {"a number for a name", {project({{"name", 5}})}, {}, "keeps name"},
        {"a date in another format", {project({{"created_date", "31.01.2024"}})}, {}, "keeps createdDate"},
        {"not a number", {project({{"planned_budget", std::nan("")}})}, {}, "keeps plannedBudget"},
        {"a huge revision", {project({{"revision", 1e300}})}, {}, "keeps revision"},
        {"a parent that is a list", {project({{"related_id", QJsonArray{1}}})}, {}, "\"related_id\""},
        {"a deletion without a type", {}, {dict({{"id", webID}})}, "a deletion without"},
        {"a deletion of an unknown entity", {}, {dict({{"id", webID}, {"type", "Unknown"}})}, nullptr},
    };
    for (const auto& c : cases) {
        const qsizetype before = log.entries().size();
        const Outcome outcome = resolve(*local, c.updates, c.deletions);
        EXPECT_TRUE(outcome.saved) << c.sentence;
        if (c.logged) {
            ASSERT_GT(log.entries().size(), before) << c.sentence;
            EXPECT_TRUE(log.entries().mid(before).join(QLatin1Char('\n')).contains(QLatin1String(c.logged)))
                << c.sentence << ": " << log.entries().mid(before).join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_FALSE(web->isDeleted()) << c.sentence;
        EXPECT_EQ(web->name(), QStringLiteral("Web")) << c.sentence;
        EXPECT_EQ(web->revision(), 2) << c.sentence;
        EXPECT_EQ(web->relatedCategory(), category) << c.sentence;
        EXPECT_TRUE(web->value(QStringLiteral("createdDate")).isValid()) << c.sentence;
        EXPECT_EQ(stored<Project>(webID).size(), 1) << c.sentence;
    }
}

TEST_F(CoreDataSyncObjectResolverTest, AParentLinkThatWouldCloseACycleIsRefused) {
    ErrorLogCapture log;
    TimedSubTask* sketch = model->createTimedSubTask(design, QStringLiteral("Sketch"));
    TimedSubTask* detail = model->createTimedSubTask(sketch, QStringLiteral("Detail"));
    ASSERT_TRUE(view->save());
    auto subtask = [](ATask* task, ATask* parent) {
        return dict({{"id", task->uniqueID()},
                     {"type", "TimedSubTask"},
                     {"related_id", parent->uniqueID()},
                     {"revision", 1},
                     {"name", task->name() + QStringLiteral(" 2")}});
    };
    resolve(*local, {subtask(sketch, detail), subtask(detail, detail)});
    EXPECT_EQ(sketch->relatedTask(), design);
    EXPECT_EQ(detail->relatedTask(), sketch);
    EXPECT_EQ(sketch->name(), QStringLiteral("Sketch 2")) << "the rest of the dictionary still applies";
    EXPECT_EQ(log.entries().filter(QStringLiteral("its own parent")).size(), 2);

    // A task that became a sub-task of its own sub-task: the object that replaces it would
    // close the cycle, and the task it stands for is the one that goes.
    resolve(*local, {subtask(design, sketch)});
    EXPECT_TRUE(design->isDeleted());
    EXPECT_FALSE(sketch->isDeleted());
    EXPECT_FALSE(detail->isDeleted());
    EXPECT_FALSE(entry->isDeleted());
    EXPECT_EQ(log.entries().filter(QStringLiteral("its own parent")).size(), 3);
}

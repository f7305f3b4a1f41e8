#include "DataModelFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "platform/objectstore/EntityDescription.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

// A local project Web with the timed task Design, and a team project Shared with the timed
// task Review.
class DataModelObjectsTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        web = model->createProject(SourceType::local);
        design = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
        shared = model->createProject(SourceType::team);
        review = static_cast<TimedTask*>(model->createTask(shared, TaskType::timed));
        ASSERT_TRUE(view->save());
        events.clear();
    }

    // Whether the debounced save requested by the facade reaches the store.
    bool savedSoon() {
        return TestSupport::waitUntil([&] { return !view->hasChanges(); }, 8000);
    }

    Project* web = nullptr;
    TimedTask* design = nullptr;
    Project* shared = nullptr;
    TimedTask* review = nullptr;
};

TEST_F(DataModelObjectsTest, NewCategoriesAndProjectsTakeTheNextPaletteColour) {
    const struct {
        const char* name;
        std::optional<qint64> previous;
        quint32 expected;
    } cases[] = {
        {"after the last palette colour", 0xE80C7A, 0xF58C6E},
        {"within 10 of a palette colour", 0x9DD25F, 0x00CA8F},
        {"after a colour not in the palette", 0x123456, 0xF58C6E},
        {"after no colour", std::nullopt, 0xF58C6E},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clock::advanceForTesting(60);
        auto* previous = createNewEntity<ProjectCategory>(*view);
        previous->setValue(QStringLiteral("color"), c.previous ? QVariant(*c.previous) : QVariant());
        Clock::advanceForTesting(60);
        ProjectCategory* made = model->createCategory(QStringLiteral("New"), SourceType::team);
        EXPECT_EQ(made->intValue(QStringLiteral("color")), c.expected);
        EXPECT_EQ(made->intValue(QStringLiteral("source")), 1);
        EXPECT_EQ(made->name(), QStringLiteral("New"));
    }
    // A project after the two of the fixture, the second of them a palette colour away.
    EXPECT_EQ(web->intValue(QStringLiteral("color")), 0xF58C6E);
    EXPECT_EQ(shared->intValue(QStringLiteral("color")), 0xFFBB5C);
    EXPECT_TRUE(savedSoon());
}

TEST_F(DataModelObjectsTest, NewProjectsAndTasksComeFirstAndTakeTheirParentsSource) {
    // The first project keeps the default sort index; each later one goes before the first.
    EXPECT_EQ(web->sortIndex(), 0);
    EXPECT_EQ(shared->sortIndex(), -1);
    Project* third = model->createProject(SourceType::local);
    EXPECT_EQ(third->sortIndex(), -2);

    web->setValue(QStringLiteral("opened"), false);
    const struct {
        TaskType type;
        QString entity;
    } cases[] = {{TaskType::all, "TimedTask"},
                 {TaskType::mileage, "MileageTask"},
                 {TaskType::fixedRate, "FixedRateTask"}};
    qint64 expectedIndex = design->sortIndex();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entity.toStdString());
        ATask* made = model->createTask(web, c.type);
        EXPECT_EQ(made->entity().name(), c.entity);
        EXPECT_EQ(made->sortIndex(), --expectedIndex);
        EXPECT_EQ(made->relatedProject(), web);
    }
    EXPECT_TRUE(web->isOpen());
    EXPECT_EQ(review->intValue(QStringLiteral("source")), 1);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DataModelObjectsTest, ANewTimedTaskStartsWithItsProjectsRateAndRoundingElseTheDevicesDefaults) {
    model->localPreferences().setDefaultHourlyRate(25);
    model->localPreferences().setDefaultRoundingMinutes(5);
    model->localPreferences().setDefaultRoundingMethod(PreferencesRoundingMethod::up);
    web->setValue(QStringLiteral("defaultHourlyRate"), 90.0);
    web->setValue(QStringLiteral("roundingMethod"), 0);
    web->setValue(QStringLiteral("roundingMinutes"), 15);
    Project* bare = model->createProject(SourceType::local);
    for (const char* key : {"defaultHourlyRate", "roundingMethod", "roundingMinutes"})
        bare->setValue(QLatin1String(key), QVariant());
    const struct {
        const char* sentence;
        Project* project;
        double rate;
        qint64 minutes;
        qint64 method;
    } cases[] = {
        {"the project's values, 0 (rounding down) among them", web, 90, 15, 0},
        {"a project without values of its own: the device's, as the task form shows them", bare, 25, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto* made = static_cast<TimedTask*>(model->createTask(c.project, TaskType::timed));
        EXPECT_DOUBLE_EQ(made->doubleValue(QStringLiteral("hourlyRate")), c.rate);
        EXPECT_EQ(made->intValue(QStringLiteral("roundingMinutes")), c.minutes);
        EXPECT_EQ(made->intValue(QStringLiteral("roundingMethod")), c.method);
        EXPECT_TRUE(made->boolValue(QStringLiteral("billable")));
        EXPECT_EQ(made->modifierFlags(), 0) << "every value follows the project";
    }
    web->setValue(QStringLiteral("defaultHourlyRate"), 100.0);
    for (ATask* task : web->sortedTasks(DataFilter::unfiltered()))
        EXPECT_DOUBLE_EQ(task->doubleValue(QStringLiteral("hourlyRate")), 100) << "they keep following it";
}

TEST_F(DataModelObjectsTest, ASubtaskStopsItsParentsTimerFirstAndTakesItsSettings) {
    design->setValue(QStringLiteral("hourlyRate"), 80.0);
    design->setValue(QStringLiteral("roundingMinutes"), 15);
    design->setValue(QStringLiteral("billable"), false);
    TimedTaskRecord* timer = model->createTimedTaskRecord(design);
    EXPECT_FALSE(timer->timeEnd());
    EXPECT_EQ(timer->intValue(QStringLiteral("source")), 0);
    EXPECT_TRUE(design->hasActiveRecord());
    Clock::advanceForTesting(1830);

    bool hadSubtasks = true;
    model->addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { hadSubtasks = design->hasSubtasks(); },
        Event::taskRecordChanged);
    TimedSubTask* sketch = model->createTimedSubTask(design, QStringLiteral("Sketch"));
    EXPECT_EQ(timer->timeEnd(), at(2024, 3, 20, 12, 30));
    EXPECT_FALSE(design->hasActiveRecord());
    EXPECT_EQ(events, QList<Event>{Event::taskRecordChanged});
    EXPECT_FALSE(eventData.first().isValid());
    EXPECT_FALSE(hadSubtasks);
    EXPECT_EQ(sketch->name(), QStringLiteral("Sketch"));
    EXPECT_EQ(sketch->doubleValue(QStringLiteral("hourlyRate")), 80.0);
    EXPECT_EQ(sketch->intValue(QStringLiteral("roundingMinutes")), 15);
    EXPECT_FALSE(sketch->billable());
    EXPECT_EQ(sketch->relatedTask(), design);
    EXPECT_TRUE(savedSoon());
}

TEST_F(DataModelObjectsTest, MovingARecordBetweenLocalAndTeamDataReplacesIt) {
    auto* other = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
    TimedTaskRecord* entry = model->createTimedTaskRecord(design);
    entry->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
    entry->setValue(QStringLiteral("note"), QStringLiteral("draft"));
    ASSERT_TRUE(view->save());
    const QString id = entry->uniqueID();
    EXPECT_EQ(design->roundedTimeSpent(DataFilter()), 3600);

    // Between two local tasks it stays the same record.
    EXPECT_EQ(model->moveRecord(entry, other), entry);
    EXPECT_EQ(entry->uniqueID(), id);
    EXPECT_EQ(design->roundedTimeSpent(DataFilter()), 0);
    EXPECT_EQ(other->roundedTimeSpent(DataFilter()), 3600);
    EXPECT_TRUE(events.isEmpty());

    // A trip never goes to a timed task, nor a time entry to the task it is on.
    MileageTaskRecord* trip =
        model->createMileageTaskRecord(static_cast<MileageTask*>(model->createTask(web, TaskType::mileage)));
    EXPECT_EQ(model->moveRecord(trip, design), trip);
    EXPECT_NE(trip->relatedTask(), design);
    EXPECT_EQ(model->moveRecord(entry, other), entry);

    // To the team: a copy with a new identifier replaces it.
    ATaskRecord* moved = model->moveRecord(entry, review);
    ASSERT_NE(moved, entry);
    EXPECT_TRUE(entry->isDeleted());
    EXPECT_NE(moved->uniqueID(), id);
    EXPECT_EQ(moved->relatedTask(), review);
    EXPECT_EQ(moved->intValue(QStringLiteral("source")), 1);
    EXPECT_EQ(moved->stringValue(QStringLiteral("note")), QStringLiteral("draft"));
    EXPECT_EQ(moved->timeEnd(), at(2024, 3, 20, 13));
    EXPECT_EQ(review->roundedTimeSpent(DataFilter()), 3600);
    EXPECT_EQ(other->roundedTimeSpent(DataFilter()), 0);
    EXPECT_EQ(events, QList<Event>{Event::taskRecordChanged});
    EXPECT_TRUE(savedSoon());

    // And back: a team member's entry becomes the local user's.
    moved->setValue(QStringLiteral("userID"), QStringLiteral("m-2"));
    ATaskRecord* back = model->moveRecord(moved, design);
    EXPECT_EQ(back->userID(), QStringLiteral("ID_LOCAL_USER"));
    EXPECT_EQ(back->intValue(QStringLiteral("source")), 0);
}

TEST_F(DataModelObjectsTest, DeletingAFixedRateRecordDeletesOnlyItsOwnItem) {
    auto* group = static_cast<FixedRateTask*>(model->createTask(web, TaskType::fixedRate));
    FixedRateSubTask* logo = model->createFixedRateSubTask(group, QStringLiteral("Logo"));
    FixedRateSubTask* flyer = model->createFixedRateSubTask(group, QStringLiteral("Flyer"));
    ASSERT_EQ(logo->toMany(QStringLiteral("records")).size(), 1);
    auto* logoRecord = static_cast<ATaskRecord*>(logo->toMany(QStringLiteral("records")).first());
    // A record hung on the group itself, as a duplicate can leave it.
    FixedRateTaskRecord* onGroup = model->createFixedRateTaskRecord(group);
    ASSERT_TRUE(view->save());
    events.clear();

    model->deleteRecords({logoRecord, onGroup}, false);
    EXPECT_TRUE(logo->isDeleted());
    EXPECT_TRUE(onGroup->isDeleted());
    EXPECT_FALSE(group->isDeleted());
    EXPECT_FALSE(flyer->isDeleted());
    EXPECT_EQ(events, (QList<Event>{Event::projectsTasksChanged, Event::taskRecordChanged}));
}

TEST_F(DataModelObjectsTest, DeletingAProjectTakesItsTasksAndRecordsAndUndoesAsOneStep) {
    auto* sketch = model->createTimedSubTask(design, QStringLiteral("Sketch"));
    TimedTaskRecord* entry = model->createTimedTaskRecord(sketch);
    entry->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
    ASSERT_TRUE(view->save());
    events.clear();

    model->beginUndoGroup(QStringLiteral("Delete"));
    model->deleteObjects({web}, false);
    model->endUndoGroup();
    for (ManagedObject* object : QList<ManagedObject*>{web, design, sketch, entry})
        EXPECT_TRUE(object->isDeleted());
    EXPECT_EQ(events, QList<Event>{Event::projectsTasksChanged});

    model->undo();
    for (ManagedObject* object : QList<ManagedObject*>{web, design, sketch, entry})
        EXPECT_FALSE(object->isDeleted());
    EXPECT_EQ(entry->relatedTask(), sketch);
    EXPECT_EQ(design->roundedTimeSpent(DataFilter()), 3600);
    EXPECT_TRUE(model->undoMenuItemTitle().value_or(QString()).isEmpty());

    // Nothing to delete still renumbers, announces and saves.
    events.clear();
    model->deleteObjects({}, false);
    EXPECT_EQ(events, QList<Event>{Event::projectsTasksChanged});
    EXPECT_TRUE(savedSoon());
}

// What a context of another thread, as the statistics, the dashboards and the exports use,
// finds in the store: the design task's records, its rounded time and its billed records.
struct StoredRecords {
    qsizetype count = -1;
    qint64 roundedTime = -1;
    qsizetype billed = 0;
    bool operator==(const StoredRecords&) const = default;
};

TEST_F(DataModelObjectsTest, UndoAndRedoAreSavedAtOnceSoThatEveryReaderOfTheStoreSeesThem) {
    TimedTaskRecord* entry = model->createTimedTaskRecord(design);
    entry->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
    TimedTaskRecord* other = model->createTimedTaskRecord(design);
    other->setValue(QStringLiteral("timeStart"), at(2024, 3, 19, 9));
    other->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 9, 30));
    ATask* print = model->createTask(web, TaskType::timed);
    ASSERT_TRUE(view->save());
    const QString designID = design->uniqueID();
    auto stored = [&] {
        StoredRecords found;
        bool done = false;
        model->coreDataCoordinator().performBackgroundTask(
            [&](ObjectContext* context) {
                const auto tasks = fetch<ATask>(
                    *context,
                    Predicate::compare(QStringLiteral("uniqueID"), Predicate::Operator::equal, designID),
                    std::nullopt, std::nullopt);
                if (tasks.size() != 1)
                    return;
                const QList<ManagedObject*> records = tasks.first()->toMany(QStringLiteral("records"));
                found.count = records.size();
                found.roundedTime = tasks.first()->roundedTimeSpent(DataFilter::unfiltered());
                for (ManagedObject* record : records)
                    found.billed += static_cast<ATaskRecord*>(record)->billingState() == 1 ? 1 : 0;
            },
            [&] { done = true; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return done; }));
        return found;
    };
    ASSERT_EQ(stored(), (StoredRecords{2, 5400}));

    // Each step as the screens take it: one undo group, saved soon after by the caller.
    const struct {
        const char* step;
        std::function<void()> action;
        StoredRecords afterAction;
    } steps[] = {
        {"a deleted record", [&] { model->deleteRecords({entry}, false); }, {1, 1800}},
        {"an edited end",
         [&] { other->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 11)); },
         {2, 10800}},
        {"a moved record", [&] { entry->setToOne(QStringLiteral("relatedTask"), print); }, {1, 1800}},
        {"a billed record", [&] { other->setValue(QStringLiteral("billingState"), 1); }, {2, 5400, 1}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        model->beginUndoGroup(QString::fromLatin1(step.step));
        step.action();
        model->endUndoGroup();
        model->coreDataCoordinator().save(1.0);
        ASSERT_TRUE(savedSoon());
        EXPECT_EQ(stored(), step.afterAction);

        // The screens that read the store reload a tenth of a second after the announcement.
        model->undo();
        TestSupport::spinFor(100);
        EXPECT_EQ(stored(), (StoredRecords{2, 5400}));

        model->redo();
        TestSupport::spinFor(100);
        EXPECT_EQ(stored(), step.afterAction);

        model->undo();
        TestSupport::spinFor(100);
        EXPECT_EQ(stored(), (StoredRecords{2, 5400}));
        EXPECT_FALSE(view->hasChanges());
    }
}

TEST_F(DataModelObjectsTest, UndoingAfterAPullDeletedTheTaskLeavesTheStoreSaving) {
    const struct {
        const char* name;
        // The step on the record, undone after the pull.
        std::function<void(TimedTaskRecord* entry, ATask* print)> action;
        // Whether the record stays on the other task, rather than going with its own.
        bool keptElsewhere;
    } cases[] = {
        {"a deleted record", [&](TimedTaskRecord* entry, ATask*) { model->deleteRecords({entry}, false); },
         false},
        {"a moved record", [&](TimedTaskRecord* entry, ATask* print) { model->moveRecord(entry, print); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* owner = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
        auto* print = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
        TimedTaskRecord* entry = model->createTimedTaskRecord(owner);
        entry->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
        ASSERT_TRUE(view->save());
        model->beginUndoGroup(QString::fromLatin1(c.name));
        c.action(entry, print);
        model->endUndoGroup();
        model->coreDataCoordinator().save(1.0);
        ASSERT_TRUE(savedSoon());

        // Another machine deleted the task; the pull stores that in a context of its own.
        bool pulled = false;
        model->coreDataCoordinator().performSyncTask(
            [id = owner->objectID()](ObjectContext* context) {
                context->deleteObject(context->existingObject(id));
            },
            [&](bool) { pulled = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return pulled && owner->isDeleted(); }));
        events.clear();

        model->undo();
        EXPECT_TRUE(savedSoon());
        EXPECT_EQ(entry->isDeleted(), !c.keptElsewhere);
        model->redo();
        EXPECT_TRUE(savedSoon());
        // A later edit still reaches the store.
        print->setValue(QStringLiteral("name"), QStringLiteral("Print ") + QLatin1String(c.name));
        model->coreDataCoordinator().save(0.0);
        EXPECT_TRUE(savedSoon());
        EXPECT_FALSE(events.contains(Event::databaseError));
        EXPECT_EQ(entry->isDeleted(), !c.keptElsewhere);
        EXPECT_EQ(print->roundedTimeSpent(DataFilter()), c.keptElsewhere ? 3600 : 0);
    }
}

TEST_F(DataModelObjectsTest, DeletingAllDataKeepsThePreferencesAndSavesNothing) {
    model->createTimedTaskRecord(design);
    auto* absence = createNewEntity<NonWorkingRecord>(*view);
    Preferences::fetch(*view);
    ASSERT_TRUE(view->save());
    model->beginUndoGroup(QStringLiteral("Rename"));
    web->setValue(QStringLiteral("name"), QStringLiteral("Renamed"));
    model->endUndoGroup();
    events.clear();

    model->deleteAllData();
    EXPECT_TRUE(absence->isDeleted());
    EXPECT_TRUE(fetch<AData>(*view, std::nullopt, std::nullopt, std::nullopt).isEmpty());
    EXPECT_TRUE(fetch<ATaskRecord>(*view, std::nullopt, std::nullopt, std::nullopt).isEmpty());
    EXPECT_EQ(fetch<Preferences>(*view, std::nullopt, std::nullopt, std::nullopt).size(), 1);
    EXPECT_TRUE(model->undoMenuItemTitle().value_or(QString()).isEmpty());
    EXPECT_EQ(events, QList<Event>{Event::projectsTasksChanged});
    TestSupport::spinFor(50);
    EXPECT_TRUE(view->hasChanges());
}

TEST_F(DataModelObjectsTest, ResettingCachesDropsEveryStoredTotal) {
    TimedTaskRecord* entry = model->createTimedTaskRecord(design);
    entry->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
    auto* absence = createNewEntity<NonWorkingRecord>(*view);
    absence->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 16));
    EXPECT_EQ(design->roundedTimeSpent(DataFilter()), 3600);
    EXPECT_EQ(absence->dayCount({}), 1);
    ASSERT_TRUE(view->save());

    model->resetAllCaches();
    EXPECT_FALSE(design->value(QStringLiteral("localCacheData")).isValid());
    EXPECT_FALSE(absence->value(QStringLiteral("localCacheData")).isValid());
    EXPECT_FALSE(absence->cache().cacheFresh);
    EXPECT_EQ(design->roundedTimeSpent(DataFilter()), 3600);
}

TEST_F(DataModelObjectsTest, ARecordFilledAsItIsMadeEndsAsOneWrittenAfterAndItsTaskHearsOfItOnce) {
    const auto write = [&](ATaskRecord* record) {
        record->setValue(QStringLiteral("note"), QStringLiteral("Sketches"));
        record->setValue(QStringLiteral("billingState"), int(TaskRecordBillingState::billed));
        record->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 9).addSecs(30));
        record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 10).addSecs(45));
    };
    const struct {
        const char* name;
        TaskType type;
    } cases[] = {{"a time entry", TaskType::timed}, {"a trip", TaskType::mileage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ATask* written = model->createTask(web, c.type);
        ATask* filled = model->createTask(web, c.type);
        ASSERT_TRUE(view->save());
        // Totals held before the record arrives must go.
        EXPECT_EQ(filled->roundedTimeSpent(DataFilter()), 0);
        int heard = 0;
        filled->addObserver(
            QStringLiteral("records"),
            [&heard](ManagedObject*, const QString&, const QVariant&, const QVariant&) { ++heard; });
        const auto make = [&](ATask* task, const DataModel::RecordFill& fill) -> ATaskRecord* {
            if (c.type == TaskType::timed)
                return model->createTimedTaskRecord(static_cast<TimedTask*>(task), fill);
            return model->createMileageTaskRecord(static_cast<MileageTask*>(task), fill);
        };
        ATaskRecord* after = make(written, {});
        write(after);
        ATaskRecord* made = make(filled, write);

        EXPECT_EQ(heard, 1);
        EXPECT_EQ(made->relatedTask(), filled);
        // The seconds are cut as for an end written later.
        EXPECT_EQ(made->timeStart(), at(2024, 3, 20, 9));
        EXPECT_EQ(made->timeEnd(), at(2024, 3, 20, 10));
        EXPECT_EQ(made->attributeValues({QStringLiteral("uniqueID")}),
                  after->attributeValues({QStringLiteral("uniqueID")}));
        EXPECT_FALSE(made->stringValue(QStringLiteral("uniqueID")).isEmpty());
        EXPECT_EQ(filled->roundedTimeSpent(DataFilter()), written->roundedTimeSpent(DataFilter()));
        if (c.type == TaskType::timed) {
            EXPECT_EQ(filled->roundedTimeSpent(DataFilter()), 3600);
        }
    }
}

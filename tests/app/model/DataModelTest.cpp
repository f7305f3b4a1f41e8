#include "DataModelFixture.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "platform/objectstore/StoreError.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include "objectstore/TestModel.h"

#include <semaphore>

class DataModelTest : public DataModelFixture {
protected:
    // A task of a project of its own with two half-hour entries, at 8:00 and 10:00 on 19 March
    // 2024.
    TimedTask* taskOfTwoHalfHours() {
        auto* task = createNewEntity<TimedTask>(*view);
        task->setToOne(QStringLiteral("relatedProject"), createNewEntity<Project>(*view));
        for (int hour : {8, 10}) {
            auto* record = createNewEntity<TimedTaskRecord>(*view);
            record->setValue(QStringLiteral("timeStart"), at(2024, 3, 19, hour));
            record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, hour, 30));
            record->setToOne(QStringLiteral("relatedTask"), task);
        }
        return task;
    }
};

TEST_F(DataModelTest, UndoGroupsMakeOneStepOfOneUserAction) {
    auto* project = createNewEntity<Project>(*view);
    project->setValue(QStringLiteral("name"), QStringLiteral("Before"));
    // Outside a group nothing can be undone.
    EXPECT_EQ(model->undoMenuItemTitle(), QString());
    model->undo();
    EXPECT_TRUE(events.isEmpty());

    model->beginUndoGroup(QStringLiteral("Rename"));
    model->beginUndoGroup(QStringLiteral("Nested"));
    project->setValue(QStringLiteral("name"), QStringLiteral("After"));
    project->setValue(QStringLiteral("sortIndex"), 4);
    model->endUndoGroup();
    // The first end closed the only group and switched registration off.
    project->setValue(QStringLiteral("note"), QStringLiteral("not undoable"));
    model->endUndoGroup();

    // The titles the Edit menu shows, empty where there is nothing to undo or redo.
    EXPECT_EQ(model->undoMenuItemTitle(), QStringLiteral("Undo Rename"));
    EXPECT_EQ(model->redoMenuItemTitle(), QString());
    model->undo();
    EXPECT_EQ(project->name(), QStringLiteral("Before"));
    EXPECT_EQ(project->sortIndex(), 0);
    EXPECT_EQ(project->stringValue(QStringLiteral("note")), QStringLiteral("not undoable"));
    EXPECT_EQ(model->undoMenuItemTitle(), QString());
    EXPECT_EQ(model->redoMenuItemTitle(), QStringLiteral("Redo Rename"));
    model->redo();
    EXPECT_EQ(project->name(), QStringLiteral("After"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (QList<Event>{Event::projectsTasksChanged, Event::projectsTasksChanged}));

    model->removeAllUndoActions();
    model->undo();
    EXPECT_EQ(project->name(), QStringLiteral("After"));
}

TEST_F(DataModelTest, AnUnnamedStepHasThePlainMenuTitles) {
    auto* project = createNewEntity<Project>(*view);
    model->beginUndoGroup();
    project->setValue(QStringLiteral("name"), QStringLiteral("After"));
    model->endUndoGroup();
    EXPECT_EQ(model->undoMenuItemTitle(), QStringLiteral("Undo"));
    model->undo();
    EXPECT_EQ(model->redoMenuItemTitle(), QStringLiteral("Redo"));
}

TEST_F(DataModelTest, ReadingTotalsRegistersNoUndo) {
    auto* task = createNewEntity<TimedTask>(*view);
    auto* record = createNewEntity<TimedTaskRecord>(*view);
    record->setToOne(QStringLiteral("relatedTask"), task);
    record->setValue(QStringLiteral("timeEnd"), record->timeStart()->addSecs(600));
    model->beginUndoGroup(QStringLiteral("Look"));
    EXPECT_EQ(task->roundedTimeSpent(DataFilter::unfiltered()), 600);
    model->endUndoGroup();
    EXPECT_EQ(model->undoMenuItemTitle(), QString());
}

TEST_F(DataModelTest, BackgroundSavesDropCachesAndAnnounceChangedPreferences) {
    auto* project = createNewEntity<Project>(*view);
    auto* task = createNewEntity<TimedTask>(*view);
    task->setToOne(QStringLiteral("relatedProject"), project);
    Preferences::fetch(*view);
    ASSERT_TRUE(view->save());
    task->updatedCache();
    ASSERT_TRUE(view->save());
    ASSERT_TRUE(task->value(QStringLiteral("localCacheData")).isValid());
    const QString taskID = task->uniqueID();

    ObjectContext* background = model->backgroundContext();
    // A save that only wrote a cache announces nothing.
    background->performAndWait([&] {
        fetch<TimedTask>(*background, taskID)->updatedCache();
        fetch<TimedTask>(*background, taskID)->setValue(QStringLiteral("localCacheData"), QByteArray("{}"));
        ASSERT_TRUE(background->save());
    });
    TestSupport::spinFor(50);
    EXPECT_TRUE(events.isEmpty());

    background->performAndWait([&] {
        auto* record = createNewEntity<TimedTaskRecord>(*background);
        record->setToOne(QStringLiteral("relatedTask"), fetch<TimedTask>(*background, taskID));
        Preferences::fetch(*background)->setValue(QStringLiteral("timeFormat"), 2);
        ASSERT_TRUE(background->save());
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (QList<Event>{Event::preferencesChanged, Event::projectsTasksChanged}));
    EXPECT_FALSE(task->value(QStringLiteral("localCacheData")).isValid());
}

TEST_F(DataModelTest, BackgroundRecordChangesReachTotalsTheViewReadFromTheStoredCache) {
    ObjectContext* background = model->backgroundContext();
    // Each case has tasks of its own, so the view context has not read their records.
    struct Tasks {
        QString design;
        QString review;
    };
    auto makeTasks = [&] {
        Tasks ids;
        background->performAndWait([&] {
            auto* project = createNewEntity<Project>(*background);
            for (QString* id : {&ids.design, &ids.review}) {
                auto* task = createNewEntity<TimedTask>(*background);
                task->setToOne(QStringLiteral("relatedProject"), project);
                auto* record = createNewEntity<TimedTaskRecord>(*background);
                record->setValue(QStringLiteral("timeStart"), at(2024, 3, 19, 8));
                record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 8, 30));
                record->setToOne(QStringLiteral("relatedTask"), task);
                task->updatedCache();
                *id = task->uniqueID();
            }
            ASSERT_TRUE(background->save());
        });
        return ids;
    };
    auto recordOf = [&](const QString& taskID) {
        return fetch<TimedTask>(*background, taskID)->sortedRecords(true).first();
    };
    auto total = [&](const QString& taskID) {
        return fetch<TimedTask>(*view, taskID)->roundedTimeSpent(DataFilter::unfiltered());
    };

    const struct {
        const char* name;
        std::function<void(const Tasks&)> change;
        double design;
        double review;
    } cases[] = {
        {"a record added",
         [&](const Tasks& ids) {
             auto* record = createNewEntity<TimedTaskRecord>(*background);
             record->setValue(QStringLiteral("timeStart"), at(2024, 3, 19, 10));
             record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 10, 15));
             record->setToOne(QStringLiteral("relatedTask"), fetch<TimedTask>(*background, ids.design));
         },
         45 * 60, 30 * 60},
        {"a record's end moved",
         [&](const Tasks& ids) {
             recordOf(ids.design)->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 9));
         },
         60 * 60, 30 * 60},
        {"a record moved to another task",
         [&](const Tasks& ids) {
             recordOf(ids.design)
                 ->setToOne(QStringLiteral("relatedTask"), fetch<TimedTask>(*background, ids.review));
         },
         0, 60 * 60},
        {"a record deleted", [&](const Tasks& ids) { background->deleteObject(recordOf(ids.design)); }, 0,
         30 * 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tasks ids = makeTasks();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return fetch<TimedTask>(*view, ids.design); }));
        EXPECT_EQ(total(ids.design), 30 * 60);
        EXPECT_EQ(total(ids.review), 30 * 60);
        background->performAndWait([&] {
            c.change(ids);
            ASSERT_TRUE(background->save());
        });
        TestSupport::waitUntil(
            [&] { return total(ids.design) == c.design && total(ids.review) == c.review; });
        EXPECT_EQ(total(ids.design), c.design);
        EXPECT_EQ(total(ids.review), c.review);
    }
}

TEST_F(DataModelTest, AFailedSaveReachesEverySubscriberAsDatabaseErrorWithTheCoordinatorsError) {
    QList<StoreError> reported;
    model->coreDataCoordinator().addObserver(
        &receiver, [&](EventProtocol*, const QVariant& error) { reported.append(error.value<StoreError>()); },
        CoreDataCoordinator::Event::databaseError);
    QObject second;
    QList<StoreError> relayed;
    for (QObject* target : {&receiver, &second}) {
        model->addObserver(
            target, [&](EventProtocol*, const QVariant& error) { relayed.append(error.value<StoreError>()); },
            Event::databaseError);
    }

    createNewEntity<Project>(*view);
    // Another writer makes the file refuse new rows, so that the save's transaction fails.
    ASSERT_TRUE(TestModel::refuseNewRows(model->coreDataCoordinator().storePath(), QStringLiteral("adata")));

    bool done = false;
    model->coreDataCoordinator().save([&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done && relayed.size() == 2; }));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().isError());
    for (const StoreError& error : relayed) {
        EXPECT_EQ(error.code, reported.first().code);
        EXPECT_EQ(error.message, reported.first().message);
    }
    EXPECT_EQ(events, QList<Event>{Event::databaseError});
}

TEST_F(DataModelTest, UndoingACompletionKeepsTasksCompletedEarlierOnTheirOwn) {
    auto* project = createNewEntity<Project>(*view);
    auto* early = createNewEntity<TimedTask>(*view);
    early->setToOne(QStringLiteral("relatedProject"), project);
    auto* open = createNewEntity<TimedTask>(*view);
    open->setToOne(QStringLiteral("relatedProject"), project);
    early->setValue(QStringLiteral("completedDate"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    ASSERT_TRUE(view->save());
    model->beginUndoGroup(QStringLiteral("Complete"));
    project->setCompleted(true);
    model->endUndoGroup();
    EXPECT_TRUE(open->isCompleted());
    model->undo();
    EXPECT_FALSE(project->isCompleted());
    EXPECT_FALSE(open->isCompleted());
    EXPECT_TRUE(early->isCompleted());
}

// A reader summing a task in a task of its own (a dashboard) while a change of the task's
// records is saved: the sums it read before the change must not outlive it, neither in the
// window's figures nor in the store that later readers load.
TEST_F(DataModelTest, SumsATaskReadBeforeAChangeOfItsRecordsDoNotOutliveTheChange) {
    const DataFilter& all = DataFilter::unfiltered();
    // Time spent and billed time.
    using Figures = std::pair<double, double>;
    auto figuresOf = [&](ATask* task) { return Figures{task->roundedTimeSpent(all), task->billedTime(all)}; };
    auto recordOf = [](ATask* task) { return task->sortedRecords(true).first(); };
    auto saved = [&] { return TestSupport::waitUntil([&] { return !view->hasChanges(); }); };

    const struct {
        const char* name;
        std::function<void(ATask*)> before;
        std::function<void(ATask*)> change;
        Figures read;
        Figures after;
    } cases[] = {
        {"an entry's end moved",
         [](ATask*) {},
         [&](ATask* task) {
             recordOf(task)->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 9));
             ASSERT_TRUE(view->save());
         },
         {3600, 0},
         {5400, 0}},
        {"an entry's billing undone",
         [&](ATask* task) {
             model->beginUndoGroup(QStringLiteral("Billed"));
             recordOf(task)->setValue(QStringLiteral("billingState"), 1);
             model->endUndoGroup();
         },
         [&](ATask*) {
             model->undo();
             ASSERT_TRUE(saved());
         },
         {3600, 1800},
         {3600, 0}},
        {"an entry deleted",
         [](ATask*) {},
         [&](ATask* task) {
             model->deleteRecords({recordOf(task)}, true);
             ASSERT_TRUE(view->save());
         },
         {3600, 0},
         {1800, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ATask* task = taskOfTwoHalfHours();
        c.before(task);
        ASSERT_TRUE(view->save());
        const QString taskID = task->uniqueID();

        std::binary_semaphore summed(0);
        std::binary_semaphore changed(0);
        Figures read;
        bool done = false;
        model->coreDataCoordinator().performBackgroundTask(
            [&](ObjectContext* context) {
                read = figuresOf(fetch<TimedTask>(*context, taskID));
                summed.release();
                changed.acquire();
            },
            [&] { done = true; });
        summed.acquire();
        c.change(task);
        changed.release();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
        EXPECT_EQ(read, c.read) << "the reader's sums before the change";
        EXPECT_EQ(figuresOf(task), c.after) << "the window";

        Figures later;
        bool readAgain = false;
        model->coreDataCoordinator().performBackgroundTask(
            [&](ObjectContext* context) { later = figuresOf(fetch<TimedTask>(*context, taskID)); },
            [&] { readAgain = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return readAgain; }));
        EXPECT_EQ(later, c.after) << "a later reader";
    }
}

// The same change saved once the reader's block has ended but before its save has run: the
// sums it read are still older than the change.
TEST_F(DataModelTest, SumsReadBeforeAChangeSavedBetweenTheReadersBlockAndItsSaveDoNotOutliveIt) {
    const DataFilter& all = DataFilter::unfiltered();
    TimedTask* task = taskOfTwoHalfHours();
    ASSERT_TRUE(view->save());
    const QString taskID = task->uniqueID();

    std::shared_ptr<ObjectContext> reader = model->coreDataCoordinator().makeTaskContext();
    ASSERT_TRUE(reader);
    std::binary_semaphore entered(0);
    std::binary_semaphore proceed(0);
    double read = 0;
    bool done = false;
    model->coreDataCoordinator().performBackgroundTransaction(
        reader,
        [&](ObjectContext* context) {
            read = fetch<TimedTask>(*context, taskID)->roundedTimeSpent(all);
            // Runs once this block has returned and queued its save behind it.
            context->perform([&] {
                entered.release();
                proceed.acquire();
            });
            return true;
        },
        [&](bool) { done = true; });
    entered.acquire();
    task->sortedRecords(true).first()->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 9));
    ASSERT_TRUE(view->save());
    proceed.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    reader.reset();
    EXPECT_EQ(read, 3600);
    EXPECT_EQ(task->roundedTimeSpent(all), 5400) << "the window";

    double later = 0;
    bool readAgain = false;
    model->coreDataCoordinator().performBackgroundTask(
        [&](ObjectContext* context) { later = fetch<TimedTask>(*context, taskID)->roundedTimeSpent(all); },
        [&] { readAgain = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return readAgain; }));
    EXPECT_EQ(later, 5400) << "a later reader";
}

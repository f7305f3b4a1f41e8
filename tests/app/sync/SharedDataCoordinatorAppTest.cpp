#include "app/Classes/sync/SharedDataCoordinatorApp.h"

#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/sync/LocalSharedDataPublisher.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include "../model/DataModelFixture.h"
#include "../tracking/TrackerFixture.h"

// The data model of the fixture (Wednesday 20 March 2024, 12:00, Berlin) with the project
// Web (colour 0x336699) and its timed task Design; no sync server is set.
class SharedDataCoordinatorAppTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        web = model->createProject(SourceType::local);
        web->setValue(QStringLiteral("name"), QStringLiteral("Web"));
        web->setValue(QStringLiteral("color"), 0x336699);
        design = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
        design->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        ASSERT_TRUE(view->save());
        shared = std::make_unique<SharedDataCoordinatorApp>(
            coordinator, *model, nullptr, UserDefaults(dataHome.filePath(QStringLiteral("s.ini"))));
    }
    void TearDown() override {
        shared.reset();
        DataModelFixture::TearDown();
    }

    TimedTaskRecord* addRecord(const QDateTime& start, const std::optional<QDateTime>& end) {
        TimedTaskRecord* record = model->createTimedTaskRecord(design);
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end ? QVariant(*end) : QVariant());
        EXPECT_TRUE(view->save());
        return record;
    }
    const SharedDataRecord& generated() {
        shared->generateData();
        return shared->data();
    }
    bool push() {
        bool done = false;
        shared->pushDataToExtensions([&] { done = true; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return done; }));
        return shared->hasOutgoingChanges();
    }

    CloudKitCoordinator coordinator;
    std::unique_ptr<SharedDataCoordinatorApp> shared;
    Project* web = nullptr;
    TimedTask* design = nullptr;
};

TEST_F(SharedDataCoordinatorAppTest, WithoutRecordsTodayTheDayWindowIsTheStandardWorkingDay) {
    const SharedDataRecord& data = generated();
    ASSERT_TRUE(data.widgetData);
    EXPECT_EQ(data.widgetData->dayStartDate, at(2024, 3, 20, 9));
    EXPECT_EQ(data.widgetData->dayEndDate, at(2024, 3, 20, 18));
    EXPECT_EQ(data.workingTimes->today, 0.0);
    EXPECT_TRUE(data.activeTimers->timers.isEmpty());
    EXPECT_FALSE(data.pendingSyncTimers) << "pending timers are never generated";
    EXPECT_EQ(data.widgetData->thisWeekWorkingTimes.size(), 7);
    EXPECT_EQ(data.widgetData->thisMonthWorkingTimes.size(), 31);
}

TEST_F(SharedDataCoordinatorAppTest, ARunningTimerIsSharedButNeitherCountsNorMovesTheDaysEnd) {
    addRecord(at(2024, 3, 20, 8), at(2024, 3, 20, 9, 30));
    TimedTaskRecord* running = addRecord(at(2024, 3, 20, 7), std::nullopt);
    const SharedDataRecord& data = generated();
    ASSERT_EQ(data.activeTimers->timers.size(), 1);
    const CloudKitSharedTimers::Timer& timer = data.activeTimers->timers.first();
    EXPECT_EQ(timer.uniqueID, running->uniqueID());
    EXPECT_EQ(timer.taskID, design->uniqueID());
    EXPECT_EQ(timer.color, 0x336699u);
    EXPECT_TRUE(timer.isTimed);
    EXPECT_FALSE(timer.endDate);
    EXPECT_EQ(data.workingTimes->today, 5400.0);
    EXPECT_EQ(data.widgetData->dayStartDate, at(2024, 3, 20, 7));
    EXPECT_EQ(data.widgetData->dayEndDate, at(2024, 3, 20, 9, 30));
    EXPECT_EQ(data.widgetData->thisWeekWorkingTimes.value(at(2024, 3, 20, 12)).worked, 5400.0);
}

TEST_F(SharedDataCoordinatorAppTest, TheWidgetIsOfferedOpenTimedAndMileageTasksWithSubTasksUnderTheirParent) {
    auto* parent = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
    parent->setValue(QStringLiteral("name"), QStringLiteral("Build"));
    model->createTimedSubTask(parent, QStringLiteral("Backend"));
    auto* mileage = model->createTask(web, TaskType::mileage);
    mileage->setValue(QStringLiteral("name"), QStringLiteral("Trips"));
    model->createTask(web, TaskType::fixedRate)->setValue(QStringLiteral("name"), QStringLiteral("Licence"));
    Project* empty = model->createProject(SourceType::local);
    empty->setValue(QStringLiteral("name"), QStringLiteral("Empty"));
    ASSERT_TRUE(view->save());

    const SharedDataRecord& data = generated();
    QStringList offered;
    QList<bool> timed;
    bool emptyListed = false;
    for (const CloudKitSharedProjects::Project& project : data.projects->projects) {
        emptyListed |= project.name == QStringLiteral("Empty") && project.tasks.isEmpty();
        for (const CloudKitSharedProjects::Task& task : project.tasks) {
            offered.append(task.name);
            timed.append(task.isTimed);
        }
    }
    EXPECT_TRUE(emptyListed);
    EXPECT_TRUE(offered.contains(QStringLiteral("Build: Backend"))) << offered.join(u',').toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("Build")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Licence")));
    ASSERT_TRUE(offered.contains(QStringLiteral("Trips")));
    EXPECT_FALSE(timed.at(offered.indexOf(QStringLiteral("Trips"))));
}

// The widgets' list of recent tasks follows each task's latest record; a year of older
// records, saved by another context, is not read into the view context for it.
TEST_F(SharedDataCoordinatorAppTest, RecentTasksGoByTheirLatestRecordWithoutReadingTheirOlderOnes) {
    auto* review = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
    review->setValue(QStringLiteral("name"), QStringLiteral("Review"));
    ASSERT_TRUE(view->save());
    constexpr int kOlder = 2000;
    saveRecordsElsewhere(design, kOlder, at(2023, 1, 1, 8), 3 * 3600);
    struct Case {
        const char* name;
        TimedTask* task;
        QDateTime start;
        std::optional<QDateTime> end;
        QStringList order;
    };
    const Case cases[] = {
        {"the latest end first", review, at(2024, 3, 19, 9), at(2024, 3, 19, 11), {"Review", "Design"}},
        {"an earlier start with a later end",
         design,
         at(2024, 3, 18, 9),
         at(2024, 3, 19, 17),
         {"Design", "Review"}},
        {"a later start with an earlier end wins its task",
         design,
         at(2024, 3, 19, 9),
         at(2024, 3, 19, 10),
         {"Review", "Design"}},
        {"a running timer is active now", design, at(2024, 3, 20, 8), std::nullopt, {"Design", "Review"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimedTaskRecord* record = model->createTimedTaskRecord(c.task);
        record->setValue(QStringLiteral("timeStart"), c.start);
        record->setValue(QStringLiteral("timeEnd"), c.end ? QVariant(*c.end) : QVariant());
        ASSERT_TRUE(view->save());
        const qsizetype registered = view->registeredCount();
        QStringList order;
        for (const QString& identifier : generated().lastTrackedTasks)
            order.append(identifier == design->uniqueID() ? QStringLiteral("Design")
                                                          : QStringLiteral("Review"));
        EXPECT_EQ(order, c.order);
        EXPECT_LT(view->registeredCount() - registered, kOlder / 10);
    }
}

TEST_F(SharedDataCoordinatorAppTest, OnlyAChangeOfWhatTheWidgetShowsIsPushed) {
    EXPECT_TRUE(push()) << "the first push after launch always counts";
    EXPECT_FALSE(push());
    Project* other = model->createProject(SourceType::local);
    other->setValue(QStringLiteral("name"), QStringLiteral("New project"));
    ASSERT_TRUE(view->save());
    EXPECT_FALSE(push()) << "a new project alone changes nothing the widget shows";
    addRecord(at(2024, 3, 20, 10), std::nullopt);
    EXPECT_TRUE(push()) << "a timer started";
    int reloads = 0;
    shared->setWidgetReloader([&] { ++reloads; });
    shared->reloadExtensions();
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(shared->hasOutgoingChanges());
}

TEST_F(SharedDataCoordinatorAppTest, ADaysExpectedTimeIsItsWorkingTimeLessTheLocalUsersAbsences) {
    // Eight hours Monday to Friday. Today the local user is away for four hours; tomorrow is a
    // holiday for everyone, which counts once, not once per member.
    Preferences::fetch(*view)->setValue(QStringLiteral("workingTimes"),
                                        QStringLiteral("0,28800,28800,28800,28800,28800,0"));
    const auto absence = [&](const QDateTime& start, const QDateTime& end, const QString& user) {
        auto* record = static_cast<NonWorkingRecord*>(view->insertObject(NonWorkingRecord::entityName()));
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end);
        record->setValue(QStringLiteral("userID"), user);
    };
    absence(at(2024, 3, 20, 8), at(2024, 3, 20, 12), QStringLiteral("ID_LOCAL_USER"));
    absence(at(2024, 3, 21), at(2024, 3, 21, 23, 59, 59), QStringLiteral("ALL_USERS"));
    ASSERT_TRUE(view->save());

    const auto& week = generated().widgetData->thisWeekWorkingTimes;
    EXPECT_EQ(week.value(at(2024, 3, 19, 12)).expected, 28800.0);
    EXPECT_EQ(week.value(at(2024, 3, 20, 12)).expected, 14400.0);
    EXPECT_EQ(week.value(at(2024, 3, 21, 12)).expected, 0.0);
    EXPECT_EQ(week.value(at(2024, 3, 23, 12)).expected, 0.0);
}

// With cloud sync off the widgets read the local copy. A change a sync brings in is saved
// by the sync's own task, which no save observer sees: the copy must follow it all the same,
// as the tracker (and with it the menu bar) does.
TEST_F(SharedDataCoordinatorAppTest, TheLocalCopyFollowsTheChangesASyncBringsIn) {
    FakeActivity activity;
    RecordingDockTile dock;
    RecordingAlerts alerts;
    TimeTracker tracker(*model, model->teamSession(), activity, dock, alerts);
    TimedTaskRecord* morning = addRecord(at(2024, 3, 20, 8), at(2024, 3, 20, 9));
    const QString taskID = design->uniqueID();
    const QString morningID = morning->uniqueID();
    LocalSharedDataPublisher publisher(*shared, *model, tracker);
    publisher.start();
    auto copied = [&] {
        const SharedDataRecord copy = SharedDataRecord::fromFields(shared->recordCache().fields());
        return copy.workingTimes ? copy.workingTimes->today : -1.0;
    };
    TestSupport::waitUntil([&] { return copied() == 3600; });
    ASSERT_EQ(copied(), 3600) << "the first copy";

    const struct {
        const char* name;
        std::function<void(ObjectContext&)> pulled;
        double today;
    } cases[] = {
        {"a record added",
         [&](ObjectContext& context) {
             auto* record = createNewEntity<TimedTaskRecord>(context);
             record->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 10));
             record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 10, 30));
             record->setToOne(QStringLiteral("relatedTask"), fetch<TimedTask>(context, taskID));
         },
         5400},
        {"a record's end moved",
         [&](ObjectContext& context) {
             fetch<TimedTaskRecord>(context, morningID)
                 ->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 9, 30));
         },
         7200},
        {"a record deleted",
         [&](ObjectContext& context) { context.deleteObject(fetch<TimedTaskRecord>(context, morningID)); },
         1800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> saved;
        model->coreDataCoordinator().performSyncTask([&](ObjectContext* context) { c.pulled(*context); },
                                                     [&](bool result) { saved = result; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return saved.has_value(); }));
        ASSERT_TRUE(*saved);
        TestSupport::waitUntil([&] { return copied() == c.today; });
        EXPECT_EQ(copied(), c.today);
        EXPECT_EQ(tracker.trackedTimeToday(), c.today) << "the tracker's figure";
    }
}

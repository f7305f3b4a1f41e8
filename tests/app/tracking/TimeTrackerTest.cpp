#include "TrackerFixture.h"

#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/team/TeamMember.h"

#include "dbus/FakeNotificationServer.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/objectstore/StoreError.h"
#include "Plinth/Date.h"

#include <sqlite3.h>

using Event = DataModel::Event;
using TrackerEvent = TimeTracker::Event;

class TimeTrackerTest : public TrackerFixture {};

TEST_F(TimeTrackerTest, StartsAndStopsATimerAndSavesEachChange) {
    ATaskRecord* started = tracker->start(design);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->timeStart(), Clock::now());
    EXPECT_FALSE(started->timeEnd());
    EXPECT_EQ(started->userID(), ATaskRecord::localUserID());
    EXPECT_EQ(runningRecordOf(design), started);
    EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::started});
    EXPECT_EQ(events, QList<Event>{Event::taskRecordChanged});
    EXPECT_EQ(record(eventData.first()), started);
    // The start reaches the file after the save's delay.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }));

    Clock::advanceForTesting(25 * 60);
    tracker->stop(design, Clock::now());
    EXPECT_EQ(started->timeEnd(), Clock::now());
    EXPECT_EQ(started->duration(), 25 * 60);
    EXPECT_FALSE(runningRecordOf(design));
    ASSERT_EQ(trackerEvents.size(), 1);
    EXPECT_EQ(trackerEvents.first(), std::make_pair(TrackerEvent::stopped, started));
    EXPECT_EQ(events.last(), Event::taskRecordChanged);
    EXPECT_EQ(record(eventData.last()), started);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }));

    // Stopping or moving a task without a timer does nothing.
    trackerEvents.clear();
    events.clear();
    tracker->stop(design, Clock::now());
    tracker->adjustStart(design, -60);
    EXPECT_TRUE(trackerEvents.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

// A task with thousands of saved records that the view context has not read: a timer's
// start and stop, and the totals shown after it, read those records as values, not objects.
TEST_F(TimeTrackerTest, AStopOnATaskWithManySavedRecordsDoesNotReadThemAsObjects) {
    design->setValue(QStringLiteral("hourlyRate"), 90.0);
    ASSERT_TRUE(view->save());
    constexpr int kSaved = 5000;
    saveRecordsElsewhere(design, kSaved, Clock::now().addDays(-1), -3 * 3600);
    design->invalidateCache();
    const qsizetype registered = view->registeredCount();

    ATaskRecord* started = tracker->start(design);
    ASSERT_TRUE(started);
    EXPECT_EQ(runningRecordOf(design), started);
    Clock::advanceForTesting(25 * 60);
    tracker->stop(design, Clock::now());
    const DataFilter all = DataFilter::unfiltered();
    EXPECT_EQ(design->roundedTimeSpent(all), kSaved * 3600.0 + 25 * 60);
    EXPECT_DOUBLE_EQ(design->revenue(all), (kSaved + 25.0 / 60) * 90);
    EXPECT_EQ(design->cache().lastWorked, Clock::now());
    EXPECT_FALSE(runningRecordOf(design));
    EXPECT_LT(view->registeredCount() - registered, 100);
}

TEST_F(TimeTrackerTest, OnlyOneTimerRunsWhenTheSyncedPreferencesSaySo) {
    const struct {
        const char* name;
        bool allowMultiple;
    } cases[] = {{"one timer: the running ones stop first", false}, {"several timers run together", true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        preferences()->setValue(QStringLiteral("allowMultipleTimers"), row.allowMultiple);
        TimedTask* first = timed(web, "First");
        TimedTask* second = timed(web, "Second");
        TimedTask* third = timed(web, "Third");
        ATaskRecord* firstRecord = tracker->start(first);
        ATaskRecord* secondRecord = nullptr;
        if (row.allowMultiple) {
            secondRecord = tracker->start(second);
        } else {
            // Two timers can still run, started elsewhere (another device, a sync).
            secondRecord = entry(second, Clock::now(), std::nullopt);
        }
        Clock::advanceForTesting(120);
        trackerEvents.clear();
        ATaskRecord* thirdRecord = tracker->start(third);

        if (row.allowMultiple) {
            EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::started});
            EXPECT_EQ(model->runningRecords(TaskType::all),
                      (QList<ATaskRecord*>{firstRecord, secondRecord, thirdRecord}));
        } else {
            const QList<std::pair<TrackerEvent, ATaskRecord*>> expected{{TrackerEvent::stopped, firstRecord},
                                                                        {TrackerEvent::stopped, secondRecord},
                                                                        {TrackerEvent::started, thirdRecord}};
            EXPECT_EQ(trackerEvents, expected);
            EXPECT_EQ(model->runningRecords(TaskType::all), QList<ATaskRecord*>{thirdRecord});
            EXPECT_EQ(firstRecord->timeEnd(), Clock::now());
        }
        tracker->stopAll(Clock::now());
        EXPECT_TRUE(model->runningRecords(TaskType::all).isEmpty());
        trackerEvents.clear();
    }
}

TEST_F(TimeTrackerTest, AClusterProjectContinuesTodaysLatestRecordAndASlotProjectStartsANewOne) {
    Project* cluster = project("Cluster", 1);
    TimedTask* writing = timed(cluster, "Writing");
    TimedTask* fresh = timed(cluster, "Fresh");
    TimedTask* slotted = timed(project("Slot", 0), "Slotted");
    TimedTaskRecord* morning = entry(writing, at(2024, 3, 20, 9), 30 * 60);
    entry(writing, at(2024, 3, 20, 8), 10 * 60);
    TimedTaskRecord* yesterday = entry(fresh, at(2024, 3, 19, 9), 30 * 60);
    TimedTaskRecord* slotMorning = entry(slotted, at(2024, 3, 20, 9), 30 * 60);

    EXPECT_EQ(tracker->start(writing), morning);
    EXPECT_EQ(morning->timeStart(), Clock::now().addSecs(-30 * 60));
    EXPECT_FALSE(morning->timeEnd());
    EXPECT_EQ(writing->toMany(QStringLiteral("records")).size(), 2);

    // Started again while it runs: the same record with the same elapsed time.
    Clock::advanceForTesting(300);
    trackerEvents.clear();
    EXPECT_EQ(tracker->start(writing), morning);
    EXPECT_EQ(morning->duration(), 35 * 60);
    EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::started});

    // Only a record of today is continued.
    ATaskRecord* freshRecord = tracker->start(fresh);
    EXPECT_NE(freshRecord, yesterday);
    EXPECT_TRUE(yesterday->timeEnd());
    ATaskRecord* slotRecord = tracker->start(slotted);
    EXPECT_NE(slotRecord, slotMorning);
    EXPECT_EQ(slotRecord->timeStart(), Clock::now());
}

// A script's or a voice command's start does not look whether the timer already runs.
TEST_F(TimeTrackerTest, StartingATaskWhoseTimerRunsKeepsThatOneTimer) {
    ATaskRecord* running = tracker->start(design);
    ASSERT_TRUE(running);
    Clock::advanceForTesting(600);
    trackerEvents.clear();

    EXPECT_EQ(tracker->start(design), running);
    EXPECT_EQ(model->runningRecords(TaskType::all), QList<ATaskRecord*>{running});
    EXPECT_EQ(running->duration(), 600);
    EXPECT_EQ(design->roundedTimeSpent(DataFilter()), 600);
    EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::started});

    tracker->stop(design, Clock::now());
    EXPECT_TRUE(model->runningRecords(TaskType::all).isEmpty()) << "one Stop ends the task's timer";
}

// A timer whose start was set ahead of the clock has not run yet: started now, it runs from now,
// and the time until the Stop is kept, where it ended at its start as a record of no length.
TEST_F(TimeTrackerTest, StartingATaskWhoseTimerStartsAheadRunsItFromNow) {
    preferences()->setValue(QStringLiteral("allowMultipleTimers"), true);
    TimedTaskRecord* ahead = entry(design, Clock::now().addSecs(3600), std::nullopt);
    const QDateTime pressed = Clock::now();

    EXPECT_EQ(tracker->start(design), ahead);
    EXPECT_EQ(ahead->timeStart(), pressed);
    EXPECT_EQ(model->runningRecords(TaskType::all), QList<ATaskRecord*>{ahead});
    Clock::advanceForTesting(900);
    tracker->stop(design, Clock::now());
    EXPECT_EQ(ahead->duration(), 900);
    EXPECT_EQ(design->roundedTimeSpent(DataFilter()), 900);
}

// Where only one timer may run, the start's Stop of the other timers leaves the task's own
// timer that starts ahead alone: stopped, it would end at its start as a record of no length,
// which the shortest kept length deletes with its note.
TEST_F(TimeTrackerTest, WithOneTimerAllowedATimerThatStartsAheadIsRunFromNowNotDeleted) {
    preferences()->setValue(QStringLiteral("allowMultipleTimers"), false);
    preferences()->setValue(QStringLiteral("minRecordSeconds"), 60);
    TimedTaskRecord* ahead = entry(design, Clock::now().addSecs(3600), std::nullopt);
    ahead->setValue(QStringLiteral("note"), QStringLiteral("Planned"));
    const QDateTime pressed = Clock::now();

    EXPECT_EQ(tracker->start(design), ahead);
    ASSERT_FALSE(ahead->isDeleted());
    EXPECT_EQ(ahead->timeStart(), pressed);
    EXPECT_EQ(ahead->stringValue(QStringLiteral("note")), QStringLiteral("Planned"));
    EXPECT_EQ(model->runningRecords(TaskType::all), QList<ATaskRecord*>{ahead});
}

TEST_F(TimeTrackerTest, ARecordShorterThanTheMinimumIsDeletedAtStop) {
    const struct {
        const char* name;
        QDateTime start;
        qint64 ranSeconds;
        double minimum;
        bool kept;
    } cases[] = {
        {"59 s under a minimum of 60 s is deleted", at(2024, 3, 20, 12), 59, 60, false},
        {"exactly 60 s is kept", at(2024, 3, 20, 12), 60, 60, true},
        // Its ends move to 12:00 and 12:01, but it ran for 20 s.
        {"20 s across a minute's end is deleted", at(2024, 3, 20, 12, 0, 50), 20, 60, false},
        {"no minimum keeps 5 s", at(2024, 3, 20, 12), 5, 0, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        preferences()->setValue(QStringLiteral("minRecordSeconds"), row.minimum);
        Clock::setNowForTesting(row.start);
        ATaskRecord* started = tracker->start(design);
        Clock::advanceForTesting(row.ranSeconds);
        trackerEvents.clear();
        events.clear();
        eventData.clear();
        tracker->stop(design, Clock::now());
        EXPECT_EQ(started->isDeleted(), !row.kept);
        EXPECT_EQ(events, QList<Event>{Event::taskRecordChanged});
        if (row.kept) {
            EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::stopped});
            EXPECT_EQ(record(eventData.first()), started);
        } else {
            EXPECT_TRUE(trackerEvents.isEmpty());
            EXPECT_FALSE(eventData.first().isValid());
        }
    }
}

TEST_F(TimeTrackerTest, TheDeletionOfAShortRecordIsSaved) {
    preferences()->setValue(QStringLiteral("minRecordSeconds"), 60.0);
    ATaskRecord* started = tracker->start(design);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }));
    Clock::advanceForTesting(30);
    tracker->stop(design, Clock::now());
    ASSERT_TRUE(started->isDeleted());
    // Otherwise the stored record would still run after a restart.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }));
}

TEST_F(TimeTrackerTest, TheNoteDialogFollowsStartStopBothOrNeither) {
    const struct {
        int option;
        bool afterStart;
        bool afterStop;
    } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, false, false}, {7, false, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.option);
        model->localPreferences().setNoteDialogOption(row.option);
        ATaskRecord* started = tracker->start(design);
        QList<TrackerEvent> expected{TrackerEvent::started};
        if (row.afterStart)
            expected.append(TrackerEvent::showNotePopup);
        EXPECT_EQ(takeTrackerEvents(), expected);
        Clock::advanceForTesting(600);
        tracker->stop(design, Clock::now());
        expected = {TrackerEvent::stopped};
        if (row.afterStop) {
            expected.append(TrackerEvent::showNotePopup);
            EXPECT_EQ(trackerEvents.last().second, started);
        }
        EXPECT_EQ(takeTrackerEvents(), expected);
    }
}

TEST_F(TimeTrackerTest, TasksThatCannotBeTimedStartNothing) {
    preferences()->setValue(QStringLiteral("allowMultipleTimers"), false);
    auto* mileage = static_cast<MileageTask*>(model->createTask(web, TaskType::mileage));
    auto* fixedRate = static_cast<FixedRateTask*>(model->createTask(web, TaskType::fixedRate));
    TimedSubTask* sketch = model->createTimedSubTask(design, QStringLiteral("Sketch"));
    ATaskRecord* running = tracker->start(sketch);
    trackerEvents.clear();
    events.clear();
    eventData.clear();

    // A mileage task: the user is told, the screens refresh, nothing else happens.
    EXPECT_FALSE(tracker->start(mileage));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first(),
              (QStringList{
                  QStringLiteral("A mileage task has no timer"), QStringLiteral("InfoIcon"),
                  QStringLiteral("Trips are recorded with their distance: add them in the records screen."),
                  QStringLiteral("OK")}));
    EXPECT_EQ(events, QList<Event>{Event::taskRecordChanged});
    EXPECT_FALSE(eventData.first().isValid());
    // A task with sub-tasks is not tracked itself.
    EXPECT_FALSE(tracker->start(design));
    EXPECT_FALSE(running->timeEnd());
    EXPECT_TRUE(trackerEvents.isEmpty());

    // A fixed-rate task makes no record, but still ends the other timer.
    EXPECT_FALSE(tracker->start(fixedRate));
    EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::stopped});
    EXPECT_TRUE(running->timeEnd());
    EXPECT_TRUE(fixedRate->toMany(QStringLiteral("records")).isEmpty());
}

TEST_F(TimeTrackerTest, ATeamTaskStartsWithoutASignedInMemberAndSaysSo) {
    Project* shared = model->createProject(SourceType::team);
    TimedTask* review = timed(shared, "Review");
    ASSERT_EQ(review->intValue(QStringLiteral("source")), int(SourceType::team));
    ATaskRecord* started = tracker->start(review);
    ASSERT_TRUE(started);
    EXPECT_EQ(takeTrackerEvents(),
              (QList<TrackerEvent>{TrackerEvent::startedNotLoggedIn, TrackerEvent::started}));

    // A local task does not ask for the team.
    tracker->start(design);
    EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::started});
}

TEST_F(TimeTrackerTest, MovingTheStartChangesTheRunningTimeWithoutSaving) {
    ATaskRecord* started = tracker->start(design);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }));
    Clock::advanceForTesting(60);
    events.clear();
    tracker->adjustStart(design, -300);
    EXPECT_EQ(started->duration(), 360);
    EXPECT_EQ(events, QList<Event>{Event::taskRecordChanged});
    EXPECT_TRUE(view->hasChanges());
    // Only time entries have a start to move.
    auto* mileage = static_cast<MileageTask*>(model->createTask(web, TaskType::mileage));
    MileageTaskRecord* trip = model->createMileageTaskRecord(mileage);
    const std::optional<QDateTime> tripStart = trip->timeStart();
    events.clear();
    tracker->adjustStart(mileage, -300);
    EXPECT_EQ(trip->timeStart(), tripStart);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(TimeTrackerTest, TodaysTotalRoundsEachFinishedEntryByItsTasksRule) {
    const struct {
        const char* name;
        int roundingMinutes;
        int roundingMethod;
        qint64 seconds;
        bool running;
        double expected;
    } cases[] = {
        {"7:30 rounded up to 15 minutes", 15, 2, 450, false, 900},
        {"7:30 rounded down to 5 minutes", 5, 0, 450, false, 300},
        {"7:30 to the nearest 15 minutes: a half goes up", 15, 1, 450, false, 900},
        {"7:29 to the nearest 15 minutes", 15, 1, 449, false, 0},
        {"an unknown method rounds to the nearest", 1, 5, 90, false, 120},
        {"a running entry counts its exact seconds", 15, 2, 450, true, 450},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TimedTask* task = timed(web, row.name);
        task->setValue(QStringLiteral("roundingMinutes"), row.roundingMinutes);
        task->setValue(QStringLiteral("roundingMethod"), row.roundingMethod);
        TimedTaskRecord* made = entry(task, Clock::now().addSecs(-row.seconds), std::nullopt);
        if (!row.running) {
            // Stored as a sync delivers it, seconds included.
            made->writeSilently([&] { made->setValue(QStringLiteral("timeEnd"), Clock::now()); });
        }
        EXPECT_EQ(tracker->trackedTimeToday(), row.expected);
        model->deleteRecords({made}, true);
    }

    // Trips count as they stand; fixed-rate items and other days count nothing.
    auto* mileage = static_cast<MileageTask*>(model->createTask(web, TaskType::mileage));
    MileageTaskRecord* trip = model->createMileageTaskRecord(mileage);
    trip->setValue(QStringLiteral("timeStart"), Clock::now().addSecs(-600));
    auto* fixedRate = static_cast<FixedRateTask*>(model->createTask(web, TaskType::fixedRate));
    model->createFixedRateTaskRecord(fixedRate);
    entry(design, at(2024, 3, 19, 23), 1800);
    EXPECT_EQ(tracker->trackedTimeToday(), 600);
}

TEST_F(TimeTrackerTest, TodayIsTheCalendarDayAlsoOnTheDaysTheClockChangesAndOnLeapDays) {
    const struct {
        const char* name;
        QDate day;
    } cases[] = {
        {"the spring change has 23 hours", QDate(2024, 3, 31)},
        {"the autumn change repeats 2:00 to 3:00", QDate(2024, 10, 27)},
        {"29 February", QDate(2024, 2, 29)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QDateTime noon(row.day, QTime(12, 0));
        Clock::setNowForTesting(noon);
        TimedTask* task = timed(web, row.name);
        const QDateTime lastSecondBefore = QDateTime(row.day, QTime(0, 0)).addSecs(-1);
        const QDateTime firstSecondAfter = QDateTime(row.day.addDays(1), QTime(0, 0));
        entry(task, lastSecondBefore.addSecs(-59), 60);
        TimedTaskRecord* early = entry(task, QDateTime(row.day, QTime(0, 0)), 60);
        // In the autumn the later of the two 2:30s.
        TimedTaskRecord* repeated = entry(task, QDateTime(row.day, QTime(3, 30)).addSecs(-3600), 60);
        TimedTaskRecord* late = entry(task, QDateTime(row.day, QTime(23, 59)), 60);
        entry(task, firstSecondAfter, 60);

        QList<ATaskRecord*> today;
        for (ATaskRecord* record : tracker->todaysRecords()) {
            if (record->relatedTask() == task)
                today.append(record);
        }
        EXPECT_EQ(today, (QList<ATaskRecord*>{early, repeated, late}));
    }
}

TEST_F(TimeTrackerTest, AStopTimerAnswerToANotificationStopsTheRunningTimer) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
    FakeNotificationServer server;
    // What the application delegate does with the answer.
    NotificationController::setActionHandler(
        [this](NotificationController::Action action, const QVariantMap&) {
            if (action == NotificationController::Action::stopTimer)
                tracker->stopAll(Clock::now());
        });
    NotificationController::authorizeNotificationsIfNeeded();
    ATaskRecord* started = tracker->start(design);
    NotificationController::scheduleNotification(
        Clock::now().addSecs(3600), QStringLiteral("Design runs for 1 h"), std::nullopt, std::nullopt,
        NotificationController::Action::stopTimer, std::nullopt);
    Clock::advanceForTesting(3600);
    NotificationController::center().processDueWork();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.shown.size() == 1; }));
    Clock::advanceForTesting(120);
    server.invokeAction(server.shown.first().id, QStringLiteral("stopTimer"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return started->timeEnd().has_value(); }));
    EXPECT_EQ(started->timeEnd(), Clock::now());
    EXPECT_TRUE(model->runningRecords(TaskType::all).isEmpty());
}

TEST_F(TimeTrackerTest, AStopThatCannotBeSavedIsReportedAndKeptForTheNextSave) {
    ATaskRecord* started = tracker->start(design);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }));

    // Another writer refuses every change of a stored record.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(model->coreDataCoordinator().storePath().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "SELECT tbl_name FROM sqlite_master WHERE type = 'table' AND sql LIKE '%timeEnd%'", -1,
                  &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const QByteArray table = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    const QByteArray refuse =
        "CREATE TRIGGER refuse BEFORE UPDATE ON " + table + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_EQ(sqlite3_exec(db, refuse.constData(), nullptr, nullptr, nullptr), SQLITE_OK);

    Clock::advanceForTesting(1800);
    const QDateTime end = Clock::now();
    tracker->stop(design, end);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return events.contains(Event::databaseError); }));
    EXPECT_EQ(eventData.at(events.indexOf(Event::databaseError)).value<StoreError>().code,
              StoreError::Code::incompleteSave);
    EXPECT_FALSE(started->isDeleted());
    EXPECT_EQ(started->timeEnd(), end);
    EXPECT_TRUE(view->hasChanges());

    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    bool saved = false;
    model->coreDataCoordinator().save([&] { saved = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saved; }));
    EXPECT_FALSE(view->hasChanges());
}

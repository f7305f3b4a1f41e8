#include "app/Classes/menubar/MenubarManager.h"

#include "MenubarFixture.h"

#include "platform/defaults/SharedDefaults.h"
#include "Plinth/ErrorLogCapture.h"

#include <limits>

using Action = GroupStorageAction;
using TestSupport::waitUntil;

namespace {

// The manager's own subscriptions, seen from the emitters.
struct Subscriptions {
    int projects;
    int records;
    int ticks;
    bool operator==(const Subscriptions& other) const = default;
};

} // namespace

class MenubarManagerTest : public MenubarFixture {
protected:
    Subscriptions subscriptions() const {
        return {model->observerCount(Event::projectsTasksChanged),
                model->observerCount(Event::taskRecordChanged), tracker->observerCount(TrackerEvent::tick)};
    }
    // As the shell does once the stores have loaded, and on every change of the preferences.
    void announcePreferences() { model->performAction(Event::preferencesChanged); }
    // The helper leaves a request in the suite, and the manager answers it.
    void request(const Action& action) {
        suite().setAction(action);
        manager->updateHelperData();
    }
};

TEST_F(MenubarManagerTest, dockOnlyAtStartUpStartsNoHelperAndWritesNothing) {
    ErrorLogCapture log;
    HelperEnd helper;
    setDisplay(1);
    manager->refreshHelperState();
    helper.settle();
    EXPECT_EQ(manager->interAppCommBridge(), nullptr);
    EXPECT_FALSE(QFile::exists(suite().path()));
    EXPECT_EQ(helper.updates, 0);
    EXPECT_TRUE(log.entries().filter(QStringLiteral("Couldn't start Helper")).isEmpty());
}

TEST_F(MenubarManagerTest, theDisplaySettingConnectsAndDisconnectsTheHelper) {
    HelperEnd helper;
    const Subscriptions alone = subscriptions();
    model->localPreferences().setEnableDebugLogging(true);
    announcePreferences();
    ASSERT_TRUE(waitUntil([&] { return manager->interAppCommBridge() != nullptr; }));
    helper.settle();
    EXPECT_EQ(helper.updates, 1);
    EXPECT_TRUE(suite().enableLogging());
    EXPECT_EQ(subscriptions(), (Subscriptions{alone.projects + 1, alone.records + 1, alone.ticks + 1}));

    // The same setting again: the same bridge, one more answer.
    const InterAppCommBridge* bridge = manager->interAppCommBridge();
    announcePreferences();
    ASSERT_TRUE(waitUntil([&] { return helper.updates == 2; }));
    EXPECT_EQ(manager->interAppCommBridge(), bridge);

    // Dock only: the helper is told to quit once, and nothing follows the data any more.
    setDisplay(1);
    announcePreferences();
    ASSERT_TRUE(waitUntil([&] { return manager->interAppCommBridge() == nullptr; }));
    helper.settle();
    EXPECT_EQ(helper.kills, 1);
    EXPECT_EQ(helper.updates, 2);
    EXPECT_EQ(subscriptions(), alone);
    Q_EMIT activity.didWake();
    manager->updateHelperData();
    helper.settle();
    EXPECT_EQ(helper.updates, 2);

    // Menu bar only: connected anew, the debug-log switch written again, answered once.
    model->localPreferences().setEnableDebugLogging(false);
    setDisplay(2);
    announcePreferences();
    ASSERT_TRUE(waitUntil([&] { return manager->interAppCommBridge() != nullptr; }));
    helper.settle();
    EXPECT_EQ(helper.updates, 3);
    EXPECT_FALSE(suite().enableLogging());
    EXPECT_EQ(helper.kills, 1);
}

TEST_F(MenubarManagerTest, whileConnectedEveryChangeTheHelperShowsIsAnswered) {
    HelperEnd helper;
    manager->refreshHelperState();
    helper.settle();
    int answers = helper.updates;
    const struct {
        const char* sentence;
        std::function<void()> occasion;
    } occasions[] = {
        {"a request of the helper",
         [&] { helper.bridge.postNotification(InterAppCommBridge::NotificationKind::updatedMain); }},
        {"a wake from sleep", [&] { Q_EMIT activity.didWake(); }},
        {"a tick of a running timer", [&] { tracker->performAction(TrackerEvent::tick); }},
        {"a changed record", [&] { model->performAction(Event::taskRecordChanged); }},
        {"changed tasks", [&] { model->performAction(Event::projectsTasksChanged); }},
    };
    for (const auto& row : occasions) {
        SCOPED_TRACE(row.sentence);
        row.occasion();
        EXPECT_TRUE(waitUntil([&] {
            helper.settle();
            return helper.updates == answers + 1;
        }));
        answers = helper.updates;
    }
}

// Without a timer nothing ticks: the new day alone must replace yesterday's total in the tray.
TEST_F(MenubarManagerTest, aNewDayIsAnsweredAtMidnightWithoutATimerOrAnyChange) {
    entry(design, at(2024, 3, 20, 9), 3600);
    Clock::setNowForTesting(at(2024, 3, 20, 23, 59, 59).addMSecs(500));
    HelperEnd helper;
    manager->refreshHelperState();
    helper.settle();
    ASSERT_EQ(suite().timerData().inactiveTotalTimeToday, 3600);

    Clock::advanceForTesting(1);
    EXPECT_TRUE(waitUntil([&] {
        helper.settle();
        return suite().timerData().inactiveTotalTimeToday == 0;
    }));
}

TEST_F(MenubarManagerTest, eachRequestIsPerformedOnceAndAnsweredWithItsNextAction) {
    manager->refreshHelperState();
    TimedTask* idle = timed(web, "Idle");
    TimedTask* stopping = timed(web, "Stopping");
    TimedTask* moving = timed(web, "Moving");
    entry(stopping, at(2024, 3, 20, 11), std::nullopt);
    entry(moving, at(2024, 3, 20, 10), std::nullopt);
    const QList<MenuEntry> noMenu;
    const struct {
        const char* sentence;
        Action request;
        Action::Kind next;
        bool writesMenu;
        std::function<void()> verify;
    } cases[] = {
        {"a start, in its own undo step", Action::startTimer(idle->uniqueID()), Action::Kind::none, false,
         [&] {
             EXPECT_NE(runningRecordOf(idle), nullptr);
             EXPECT_TRUE(suite().timerData().trackerActive);
             EXPECT_EQ(model->undoMenuItemTitle(), QStringLiteral("Undo Start Timer"));
         }},
        {"a stop ten minutes ago", Action::stopTimer(stopping->uniqueID(), -600), Action::Kind::none, false,
         [&] {
             EXPECT_EQ(runningRecordOf(stopping), nullptr);
             EXPECT_EQ(stopping->sortedRecords(true).value(0)->timeEnd(), at(2024, 3, 20, 11, 50));
             EXPECT_EQ(model->undoMenuItemTitle(), QStringLiteral("Undo Stop Timer"));
         }},
        {"a start moved five minutes earlier, with fresh entries",
         Action::adjustTimer(moving->uniqueID(), -300), Action::Kind::requestMenuEntries, true,
         [&] { EXPECT_EQ(runningRecordOf(moving)->timeStart(), at(2024, 3, 20, 9, 55)); }},
        {"entries for the search text", Action{Action::Kind::requestMenuEntries, {}, 0},
         Action::Kind::requestMenuEntries, true,
         [&] { EXPECT_EQ(suite().menuEntryData().value(4).row.label, QStringLiteral("Moving")); }},
        {"the main window to the front", Action{Action::Kind::openVelt, {}, 0}, Action::Kind::none, false,
         [&] {
             EXPECT_EQ(application.shown, 1);
             EXPECT_TRUE(suite().timerData().trackerActive) << "answered";
         }},
        // Answered, the helper could take the answer for the one to the entries it asks for next.
        {"the menu hot key's request not yet taken by the helper is left for it, unanswered",
         Action{Action::Kind::openMenu, {}, 0}, Action::Kind::openMenu, false,
         [&] { EXPECT_FALSE(suite().timerData().trackerActive) << "answered"; }},
        {"a task that does not exist", Action::startTimer(QStringLiteral("gone")), Action::Kind::none, false,
         [&] { EXPECT_EQ(model->runningRecords(TaskType::all).size(), 2); }},
    };
    suite().setSearchTerm(QStringLiteral("Moving"));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        suite().setMenuEntryData(noMenu);
        suite().setTimerData({});
        request(row.request);
        row.verify();
        EXPECT_EQ(suite().action().kind, row.next);
        EXPECT_EQ(suite().menuEntryData().isEmpty(), !row.writesMenu);
        // The slot is taken: the next answer performs nothing again.
        manager->updateHelperData();
        EXPECT_EQ(suite().action().kind, row.next);
    }
    EXPECT_EQ(application.shown, 1);

    // An unreadable request reads as none.
    ASSERT_TRUE(
        SharedDefaults(suite().path()).set(QStringLiteral("action"), QByteArray("{\"startTimer\":{}}")));
    manager->updateHelperData();
    EXPECT_EQ(suite().action(), Action());
}

// The menu was built while the task stood still and stays open while its timer starts elsewhere
// (the main window, the start and stop hot key): its start row must not time the task twice.
TEST_F(MenubarManagerTest, aStartFromAMenuBuiltBeforeTheTasksTimerStartedLeavesThatTimerAlone) {
    manager->refreshHelperState();
    for (const bool multipleTimers : {true, false}) {
        SCOPED_TRACE(multipleTimers ? "several timers allowed" : "one timer at a time");
        preferences()->setValue(QStringLiteral("allowMultipleTimers"), multipleTimers);
        TimedTask* task = timed(web, multipleTimers ? "Several" : "Single");
        TimedTaskRecord* running = entry(task, at(2024, 3, 20, 11), std::nullopt);
        request(Action::startTimer(task->uniqueID()));
        EXPECT_EQ(model->runningRecords(TaskType::all), QList<ATaskRecord*>{running});
        EXPECT_EQ(running->timeStart(), at(2024, 3, 20, 11));
        EXPECT_EQ(task->sortedRecords(true).size(), 1);
        EXPECT_TRUE(suite().timerData().trackerActive) << "answered";
        running->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 11, 30));
    }
}

TEST_F(MenubarManagerTest, aMovedStartNeverLiesAheadAndZeroMeansTheEndOfTheDaysLastEntry) {
    manager->refreshHelperState();
    const struct {
        const char* sentence;
        std::optional<QTime> otherStart;
        std::optional<qint64> otherSeconds;
        QTime start;
        double delta;
        QTime expected;
    } cases[] = {
        {"five minutes earlier", std::nullopt, std::nullopt, QTime(10, 0), -300, QTime(9, 55)},
        {"ten minutes later, five after the start: now", std::nullopt, std::nullopt, QTime(11, 55), 600,
         QTime(12, 0)},
        {"back to the end of the entry before", QTime(9, 0), 2700, QTime(10, 0), 0, QTime(9, 45)},
        {"the latest other timer still runs: unchanged", QTime(10, 30), std::nullopt, QTime(10, 0), 0,
         QTime(10, 0)},
        {"no other entry today: unchanged", std::nullopt, std::nullopt, QTime(10, 0), 0, QTime(10, 0)},
        {"a huge offset ahead: now", std::nullopt, std::nullopt, QTime(10, 0), 1e300, QTime(12, 0)},
    };
    int day = 4;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        // A day of its own for each case: a delta of 0 looks at the whole day.
        const QDate date(2024, 3, ++day);
        Clock::setNowForTesting(QDateTime(date, QTime(12, 0)));
        // A finished entry of yesterday never counts.
        entry(design, QDateTime(date.addDays(-1), QTime(11, 0)), 600);
        if (row.otherStart)
            entry(timed(web, "Other"), QDateTime(date, *row.otherStart), row.otherSeconds);
        TimedTask* task = timed(web, "Moved");
        entry(task, QDateTime(date, row.start), std::nullopt);
        suite().setAction(Action::adjustTimer(task->uniqueID(), row.delta));
        manager->updateHelperData();
        EXPECT_EQ(runningRecordOf(task)->timeStart(), QDateTime(date, row.expected));
        EXPECT_EQ(suite().action().kind, Action::Kind::requestMenuEntries);
    }

    TimedTask* task = timed(web, "Far back");
    const QDateTime start(QDate(2024, 3, day), QTime(11, 0));
    entry(task, start, std::nullopt);
    suite().setAction(Action::adjustTimer(task->uniqueID(), -1e300));
    manager->updateHelperData();
    const std::optional<QDateTime> moved = runningRecordOf(task)->timeStart();
    ASSERT_TRUE(moved && moved->isValid()) << "a huge offset back still gives a date";
    EXPECT_LT(moved->date().year(), 1900);

    // The file's JSON holds no such figure, but a caller of the manager may pass one.
    TimedTask* unmoved = timed(web, "Unmoved");
    entry(unmoved, start, std::nullopt);
    manager->adjustTimer(unmoved->uniqueID(), std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(runningRecordOf(unmoved)->timeStart(), start) << "what is no number moves nothing";
}

TEST_F(MenubarManagerTest, aStopInThePastLiesBetweenTheRecordsStartAndNow) {
    manager->refreshHelperState();
    const struct {
        const char* sentence;
        QTime start;
        double delta;
        QTime expected;
    } cases[] = {
        {"ten minutes ago", QTime(10, 0), -600, QTime(11, 50)},
        {"five minutes ahead ends now", QTime(10, 0), 300, QTime(12, 0)},
        {"before the start ends at the start", QTime(11, 40), -3600, QTime(11, 40)},
        {"a figure that is no number ends now", QTime(10, 0), std::numeric_limits<double>::quiet_NaN(),
         QTime(12, 0)},
        {"a huge offset ends at the start", QTime(10, 0), -1e300, QTime(10, 0)},
    };
    int day = 4;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        const QDate date(2024, 4, ++day);
        Clock::setNowForTesting(QDateTime(date, QTime(12, 0)));
        TimedTask* task = timed(web, "Stopped");
        entry(task, QDateTime(date, row.start), std::nullopt);
        manager->stopTimer(task->uniqueID(), row.delta);
        EXPECT_EQ(runningRecordOf(task), nullptr);
        EXPECT_EQ(task->sortedRecords(true).value(0)->timeEnd(), QDateTime(date, row.expected));
    }
}

TEST_F(MenubarManagerTest, aQuitRequestIsAnsweredFirstAndTerminatesOnce) {
    HelperEnd helper;
    manager->refreshHelperState();
    helper.settle();
    // What the helper had heard when the program ended: at least the answer to the first quit
    // request, whatever the machine's load.
    int updatesHeardAtTermination = -1;
    application.onTerminate = [&] {
        helper.settle();
        updatesHeardAtTermination = helper.updates;
    };
    request(Action{Action::Kind::quitVelt, {}, 0});
    request(Action{Action::Kind::quitVelt, {}, 0});
    helper.settle();
    EXPECT_EQ(helper.updates, 3);
    EXPECT_EQ(suite().action(), Action());
    ASSERT_TRUE(waitUntil([&] { return application.terminated > 0; }));
    EXPECT_GE(updatesHeardAtTermination, 2);
    EXPECT_EQ(application.terminated, 1);
}

TEST_F(MenubarManagerTest, theTimeFormatAndDayLengthOfTheSyncedPreferencesReachTheHelper) {
    manager->refreshHelperState();
    const struct {
        const char* sentence;
        QVariant timeFormat;
        QVariant dayLength;
        bool showWorkingDays;
        bool showDurationInPercent;
        double workingDayLengthSeconds;
    } cases[] = {
        {"working days in percent", 3, 27000.0, true, true, 27000},
        {"working days", 2, 27000.0, true, false, 27000},
        {"percent", 1, QVariant(), false, true, 28800},
        {"hours", 0, QVariant(), false, false, 28800},
        {"no format", QVariant(), QVariant(), false, false, 28800},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        preferences()->setValue(QStringLiteral("timeFormat"), row.timeFormat);
        preferences()->setValue(QStringLiteral("workingDayLengthSeconds"), row.dayLength);
        manager->updateHelperData();
        EXPECT_EQ(suite().showWorkingDays(), row.showWorkingDays);
        EXPECT_EQ(suite().showDurationInPercent(), row.showDurationInPercent);
        EXPECT_EQ(suite().workingDayLengthSeconds(), row.workingDayLengthSeconds);
    }
}

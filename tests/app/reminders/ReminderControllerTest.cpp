#include "ReminderFixture.h"

#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/ErrorLogCapture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

namespace {

const QString kRebuildStarted = QStringLiteral("start updating all reminders");

qsizetype rebuilds(const ErrorLogCapture& log) {
    qsizetype count = 0;
    for (const QString& entry : log.entries())
        count += entry.endsWith(kRebuildStarted) ? 1 : 0;
    return count;
}

QSet<QString> asSet(const QStringList& list) {
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

// Rebuilds as a whole, their triggers and what stops them.
class ReminderControllerTest : public ReminderFixture {
protected:
    // Launch is due in twelve days; start-tracking reminders at 09:00.
    void dueTaskAndStartTime() {
        TimedTask* launch = timed(web, "Launch");
        launch->setValue(QStringLiteral("dueDate"), at(2024, 4, 1, 15));
        settings().setReminderDeadlines(true);
        settings().setReminderStartTracking(at(2024, 1, 1, 9));
    }
};

TEST_F(ReminderControllerTest, ARebuildReplacesTheRequestsOfThePreviousRebuildAndNoOthers) {
    // What an earlier controller left pending is taken back when one is made.
    NotificationController::scheduleNotification(Clock::now().addSecs(60), QStringLiteral("Left over"),
                                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    controller = std::make_unique<ReminderController>(*model, *tracker);
    EXPECT_EQ(center().pendingRequestIdentifiers(), QStringList());

    dueTaskAndStartTime();
    const QString imported = NotificationController::scheduleNotification(
        Clock::now().addSecs(3600), QStringLiteral("Import finished"), std::nullopt, std::nullopt,
        std::nullopt, std::nullopt);
    rebuild();
    // Four deadline reminders; start reminders on Thursday, Friday, Monday and Tuesday
    // (Wednesday's 09:00 has passed).
    const QStringList first = controller->pendingIdentifiers();
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(asSet(center().pendingRequestIdentifiers()), asSet(first) + QSet<QString>{imported});

    rebuild();
    const QStringList second = controller->pendingIdentifiers();
    ASSERT_EQ(second.size(), 8);
    EXPECT_FALSE(asSet(first).intersects(asSet(second))) << "each request gets a new identifier";
    EXPECT_EQ(asSet(center().pendingRequestIdentifiers()), asSet(second) + QSet<QString>{imported});
}

TEST_F(ReminderControllerTest, WithoutPermissionNothingIsRemovedOrScheduledAndTheCallerStillHearsBack) {
    const struct {
        const char* sentence;
        NotificationAuthorizationStatus status;
    } cases[] = {
        {"the user denied notifications", NotificationAuthorizationStatus::denied},
        {"the user has not decided yet", NotificationAuthorizationStatus::notDetermined},
    };
    dueTaskAndStartTime();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        authorization = NotificationAuthorizationStatus::authorized;
        rebuild();
        const QStringList scheduled = controller->pendingIdentifiers();
        ASSERT_FALSE(scheduled.isEmpty());

        ErrorLogCapture log;
        authorization = row.status;
        timed(web, "Later")->setValue(QStringLiteral("dueDate"), at(2024, 4, 10, 15));
        rebuild();
        EXPECT_EQ(rebuilds(log), 0);
        EXPECT_EQ(controller->pendingIdentifiers(), scheduled);
        EXPECT_EQ(asSet(center().pendingRequestIdentifiers()), asSet(scheduled));
    }
}

TEST_F(ReminderControllerTest, BeforeTheStoreHasLoadedARebuildOnlyLogsThatItStarted) {
    dueTaskAndStartTime();
    const UserDefaults defaults(dataHome.filePath(QStringLiteral("defaults.ini")));
    DataModel unloaded(std::make_shared<LocalPreferences>(defaults), std::make_shared<TeamSession>(defaults));
    TimeTracker unloadedTracker(unloaded, unloaded.teamSession(), activity, dock, alerts);
    ReminderController early(unloaded, unloadedTracker);

    ErrorLogCapture log;
    bool done = false;
    early.updateReminders([&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    const QStringList entries = log.entries().filter(QStringLiteral("updating all reminders"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.first().contains(QStringLiteral("internalUpdateReminders:")));
    EXPECT_TRUE(entries.first().endsWith(kRebuildStarted));
    EXPECT_EQ(early.pendingIdentifiers(), QStringList());
    EXPECT_EQ(center().pendingRequestIdentifiers(), QStringList());
}

// Design has 10 h planned and 6 h tracked this morning; Mail and Calls have no plan, so their
// project Web is judged against Design's plan too. Timer starts and stops rebuild by
// themselves (1.0 s after the last event of a burst, then the rebuild's own 0.5 s), and a
// time warning is given once until a timer stops.
TEST_F(ReminderControllerTest, TimerBurstsGiveOneRebuildAndAStopLetsWarningsComeAgain) {
    ErrorLogCapture log;
    settings().setReminderBudgets(true);
    design->setValue(QStringLiteral("plannedDuration"), 36000);
    entry(design, at(2024, 3, 20, 5), 6 * 3600);
    TimedTask* mail = timed(web, "Mail");
    TimedTask* calls = timed(web, "Calls");
    tracker->start(mail);
    tracker->start(calls);
    tracker->start(design);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rebuilds(log) == 1; }));
    const QString halfLeft = QStringLiteral("Less than half of the planned time is left");
    const QList<Shown> half{{Clock::now().addSecs(5), QStringLiteral("Web"), halfLeft, {}},
                            {Clock::now().addSecs(5), QStringLiteral("Design"), halfLeft, {}}};
    EXPECT_EQ(showUntilNothingIsPending(half), half);

    // Three requests in a burst: one rebuild, and the warning given already is not repeated.
    controller->requestRebuild();
    controller->requestRebuild();
    controller->requestRebuild();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rebuilds(log) == 2; }));
    EXPECT_EQ(controller->pendingIdentifiers(), QStringList());
    EXPECT_EQ(center().pendingRequestIdentifiers(), QStringList());

    // Two more hours tracked, then a timer stops: the warning is judged afresh.
    entry(design, at(2024, 3, 20, 3), 2 * 3600);
    tracker->stop(mail, Clock::now());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rebuilds(log) == 3; }));
    TestSupport::spinFor(100);
    EXPECT_EQ(rebuilds(log), 3) << "the three starts gave a single rebuild";
    const QString quarterLeft = QStringLiteral("Less than a quarter of the planned time is left");
    const QList<Shown> quarter{{Clock::now().addSecs(5), QStringLiteral("Web"), quarterLeft, {}},
                               {Clock::now().addSecs(5), QStringLiteral("Design"), quarterLeft, {}}};
    EXPECT_EQ(showUntilNothingIsPending(quarter), quarter);
}

TEST_F(ReminderControllerTest, ARequestForAControllerThatIsGoneDoesNothing) {
    ErrorLogCapture log;
    dueTaskAndStartTime();
    controller->requestRebuild();
    controller.reset();
    TestSupport::spinFor(700);
    EXPECT_EQ(rebuilds(log), 0);
    EXPECT_EQ(center().pendingRequestIdentifiers(), QStringList());
}

TEST_F(ReminderControllerTest, ARebuildAskedForOnAnotherThreadRunsAndCompletesOnTheMainThread) {
    dueTaskAndStartTime();
    QThread* completedOn = nullptr;
    QThread* caller = QThread::create(
        [&] { controller->updateReminders([&] { completedOn = QThread::currentThread(); }); });
    caller->start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return completedOn != nullptr; }));
    caller->wait();
    delete caller;
    EXPECT_EQ(completedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(controller->pendingIdentifiers().size(), 8);
}

TEST_F(ReminderControllerTest, AfterTheResetToDefaultsOnlyTheStartTrackingReminderIsOn) {
    settings().setReminderDeadlines(true);
    settings().setReminderBudgets(true);
    settings().setReminderEndTracking(true);
    settings().setReminderBreakAfter(3600);
    settings().setReminderMissingRecords(at(2024, 1, 1, 17));
    settings().setReminderLunchBreak(at(2024, 1, 1, 12, 30));
    settings().resetToDefaults();
    // Something for every other kind to remind of: a due date, a plan half used by a running
    // timer, and a working day not yet done.
    design->setValue(QStringLiteral("dueDate"), at(2024, 3, 25, 12));
    design->setValue(QStringLiteral("plannedDuration"), 36000);
    entry(design, at(2024, 3, 20, 5), 6 * 3600);
    entry(design, Clock::now(), std::nullopt);

    rebuild();
    // Wednesday has a record; Thursday, Friday, Monday and Tuesday at 09:00.
    const QString title = QStringLiteral("Time to start tracking");
    const QString message = QStringLiteral("Nothing has been recorded today yet.");
    const QList<Shown> expected{
        {at(2024, 3, 21, 9), title, message, QStringLiteral("openVelt")},
        {at(2024, 3, 22, 9), title, message, QStringLiteral("openVelt")},
        {at(2024, 3, 25, 9), title, message, QStringLiteral("openVelt")},
        {at(2024, 3, 26, 9), title, message, QStringLiteral("openVelt")},
    };
    EXPECT_EQ(showUntilNothingIsPending(expected), expected);
}

TEST_F(ReminderControllerTest, TheSampleRemindersShowOneOfEachKindAndSurviveARebuild) {
    WorldFormatter formatter;
    formatter.configure(std::nullopt, 1, std::nullopt);
    ModelEnvironment::setFormatter(&formatter);
    ReminderController::spawnDebugReminders();
    dueTaskAndStartTime();
    rebuild();
    settings().setReminderDeadlines(false);
    settings().setReminderStartTracking(std::nullopt);
    rebuild();
    ModelEnvironment::setFormatter(nullptr);

    const QDateTime now = Clock::now();
    const QList<Shown> expected{
        {now.addSecs(5), QStringLiteral("Time to start tracking"),
         QStringLiteral("Nothing has been recorded today yet."), QStringLiteral("openVelt")},
        {now.addSecs(6), QStringLiteral("Arc Website"), QStringLiteral("Is due in 3 days"), {}},
        {now.addSecs(7), QStringLiteral("Time for a break"),
         QStringLiteral("You have been tracking since 11:00\u202FAM."), QStringLiteral("stopTimer")},
        {now.addSecs(8),
         QStringLiteral("Block Magazine"),
         QStringLiteral("Less than half of the planned time is left"),
         {}},
        {now.addSecs(9), QStringLiteral("Lunch break"), QStringLiteral("Time for lunch. Stop the timer?"),
         QStringLiteral("stopTimer")},
        {now.addSecs(10), QStringLiteral("Your working day is done"),
         QStringLiteral("Today's expected working time is reached. Stop the timer?"),
         QStringLiteral("stopTimer")},
        {now.addSecs(11), QStringLiteral("Unbooked time"),
         QStringLiteral("1.2 h of today's working time is not recorded yet."), QStringLiteral("openVelt")},
    };
    EXPECT_EQ(showUntilNothingIsPending(expected), expected);
}

#include "AppDelegateFixture.h"

#include "app/Classes/controls/WindowFrames.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/DelayedAction.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace {

// The program with a timer running on the task Design, not yet saved.
class AppDelegateQuitTest : public AppDelegateFixture {
protected:
    void SetUp() override {
        AppDelegateFixture::SetUp();
        launch();
    }

    QString startTimer() {
        Project* project = world->model().createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), QStringLiteral("Web"));
        auto* task = static_cast<TimedTask*>(world->model().createTask(project, TaskType::timed));
        task->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        ATaskRecord* record = world->timeTracker().start(task);
        return record ? record->value(QStringLiteral("uniqueID")).toString() : QString();
    }
    // The record as the store holds it: its end, or none while it runs; an invalid
    // value when the store does not hold it.
    QVariant storedEnd(const QString& uniqueID) {
        ObjectContext* background = world->model().backgroundContext();
        QVariant end = QVariant::fromValue(QStringLiteral("missing"));
        background->performAndWait([&] {
            if (ManagedObject* record = fetch(*background, TimedTaskRecord::entityName(), uniqueID))
                end = record->value(QStringLiteral("timeEnd"));
        });
        return end;
    }
};

} // namespace

TEST_F(AppDelegateQuitTest, quittingAsksWhileATimerRunsAndSavesWhatTheAnswerLeaves) {
    struct Case {
        const char* sentence;
        bool timerRunning;
        std::optional<int> answer;
        bool terminates;
        bool timerEnded;
    };
    const Case cases[] = {
        {"no timer: no question", false, std::nullopt, true, false},
        {"stop and quit: the timer ends now", true, WarningAlert::defaultButtonTag, true, true},
        {"quit and keep: the timer stays open", true, 1, true, false},
        {"cancel: the program stays", true, WarningAlert::cancelButtonTag, false, false},
    };
    for (const Case& c : cases) {
        replies.clear();
        world->timeTracker().stopAll(Clock::now());
        const QString running = c.timerRunning ? startTimer() : QString();
        ASSERT_EQ(running.isEmpty(), !c.timerRunning) << c.sentence;
        if (c.answer)
            WarningAlert::answerNextWith(*c.answer);
        Clock::advanceForTesting(600);
        delegate->applicationShouldTerminate();
        EXPECT_EQ(delegate->terminateAppAlert() != nullptr, c.timerRunning) << c.sentence;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !replies.isEmpty(); })) << c.sentence;
        EXPECT_EQ(replies, QList<bool>{c.terminates}) << c.sentence;
        EXPECT_EQ(delegate->terminateAppAlert(), nullptr) << c.sentence;
        if (!c.timerRunning)
            continue;
        const QVariant end = storedEnd(running);
        if (c.timerEnded)
            EXPECT_EQ(end.toDateTime(), Clock::now()) << c.sentence;
        else
            EXPECT_TRUE(end.isNull()) << c.sentence << ": saved, still running";
    }
}

TEST_F(AppDelegateQuitTest, aQuestionOpenTakesNoSecondQuit) {
    startTimer();
    delegate->applicationShouldTerminate();
    WarningAlert* question = delegate->terminateAppAlert();
    ASSERT_NE(question, nullptr);
    delegate->applicationShouldTerminate();
    EXPECT_EQ(delegate->terminateAppAlert(), question);
    EXPECT_EQ(visibleAlerts().size(), 1);
    visibleAlerts().first()->buttons().first()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(replies.size(), 1);
}

TEST_F(AppDelegateQuitTest, aLastSyncThatHangsIsCutShortByTheFallback) {
    std::function<void()> hanging;
    delegate->setLastSyncForTesting([&](std::function<void()> done) { hanging = std::move(done); });
    delegate->setTerminateFallbackDelayForTesting(0.2);
    delegate->applicationShouldTerminate();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(replies, QList<bool>{true});
    ASSERT_TRUE(hanging) << "the last sync was started";
    hanging();
    EXPECT_EQ(replies, QList<bool>{true}) << "the first answer decides";

    // The 10 s of the program's own fallback.
    AppDelegate other(*world);
    other.setLastSyncForTesting([](std::function<void()>) {});
    other.setTerminationHandlerForTesting([](bool) {});
    other.applicationShouldTerminate();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return other.terminateAppDelayWorker() != nullptr; }));
    EXPECT_EQ(other.terminateAppDelayWorker()->delay(), 10.0);
    EXPECT_TRUE(other.terminateAppDelayWorker()->isPending());
}

TEST_F(AppDelegateQuitTest, theEndOfTheSessionSavesAndSendsWithoutAsking) {
    QList<std::function<void()>> syncs;
    delegate->setLastSyncForTesting([&](std::function<void()> done) { syncs << std::move(done); });
    const QString running = startTimer();
    Clock::advanceForTesting(600);
    delegate->applicationShouldTerminate();
    ASSERT_EQ(visibleAlerts().size(), 1);
    delegate->sessionWillEnd();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !syncs.isEmpty(); })) << "a last sync was started";
    EXPECT_TRUE(replies.isEmpty()) << "the program waits for it";
    EXPECT_TRUE(visibleAlerts().isEmpty()) << "the question went away unanswered";
    EXPECT_TRUE(storedEnd(running).isNull()) << "saved, still running";
    syncs.first()();
    EXPECT_EQ(replies, QList<bool>{true});
}

TEST_F(AppDelegateQuitTest, theEndOfTheSessionOverridesACancelledQuit) {
    QList<std::function<void()>> syncs;
    delegate->setLastSyncForTesting([&](std::function<void()> done) { syncs << std::move(done); });
    startTimer();
    WarningAlert::answerNextWith(WarningAlert::cancelButtonTag);
    delegate->applicationShouldTerminate();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return syncs.size() == 1; }));
    delegate->sessionWillEnd();
    // The cancelled quit's sync ends first: its "stay" belongs to a quit that is over.
    syncs.first()();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return syncs.size() == 2; }));
    syncs.last()();
    EXPECT_EQ(replies, QList<bool>{true});
}

TEST_F(AppDelegateQuitTest, theWindowComesBackWhereItWasOnTheScreensThatAreThere) {
    delegate->setLastSyncForTesting([](std::function<void()> done) { done(); });
    LocalPreferences& preferences = world->localPreferences();
    const QString setup = WindowFrames::screenSetup();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect kept(screen.x() + 20, screen.y() + 30, 640, 450);
    preferences.setMainWindowFrame(setup, kept);
    launch();
    EXPECT_EQ(delegate->window()->geometry(), kept);

    const QRect moved(screen.x() + 40, screen.y() + 10, 700, 480);
    delegate->window()->setGeometry(moved);
    delegate->applicationShouldTerminate();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !replies.isEmpty(); }));
    EXPECT_EQ(replies, QList<bool>{true});
    EXPECT_EQ(preferences.mainWindowFrame(setup), moved);

    // Kept on a screen that has gone since: it comes back onto one that is there.
    preferences.setMainWindowFrame(setup, QRect(screen.right() + 5000, screen.y(), 640, 450));
    AppDelegate other(*world);
    other.setTerminationHandlerForTesting([](bool) {});
    other.applicationWillFinishLaunching();
    other.initializeModels();
    EXPECT_TRUE(screen.contains(other.window()->geometry())) << "on the screen";
    EXPECT_EQ(other.window()->geometry().size(), QSize(640, 450));
}

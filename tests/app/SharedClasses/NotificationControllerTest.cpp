#include "app/SharedClasses/NotificationController.h"

#include "dbus/FakeNotificationServer.h"
#include "platform/notify/NotificationCenter.h"
#include "Plinth/Clock.h"
#include "Plinth/ErrorLogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using Action = NotificationController::Action;
using TestSupport::waitUntil;

// The controller's run-wide state starts afresh, on the private bus with a fake service
// and "now" pinned.
class NotificationControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
        NotificationController::resetForTesting();
        Clock::setNowForTesting(start);
    }
    void TearDown() override {
        NotificationController::resetForTesting();
        Clock::setNowForTesting(QDateTime());
    }

    // Moves the clock on and lets the centre show (or take off) what is due by then.
    void advance(qint64 seconds) {
        Clock::advanceForTesting(seconds);
        NotificationController::center().processDueWork();
        TestSupport::spinFor(30);
    }

    void useAlertStyle(NotificationAlertStyle style) {
        bool stored = false;
        NotificationController::storeNotificationSettings(
            {NotificationAuthorizationStatus::authorized, style},
            [&](NotificationAuthorizationStatus) { stored = true; });
        ASSERT_TRUE(waitUntil([&] { return stored; }));
    }

    const QDateTime start{QDate(2024, 3, 20), QTime(12, 0)};
    FakeNotificationServer server;
};

TEST_F(NotificationControllerTest, RegistersTheCategoriesOnceAndAStopTimerAnswerReachesTheHandler) {
    ErrorLogCapture log;
    NotificationController::authorizeNotificationsIfNeeded();
    NotificationController::authorizeNotificationsIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return !log.entries().isEmpty(); }));
    TestSupport::spinFor(30);
    // Permission was asked for once; it always comes without an error.
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_TRUE(log.entries().first().endsWith(QStringLiteral("error: nil")));

    QList<std::pair<Action, QVariantMap>> answers;
    NotificationController::setActionHandler([&](Action action, const QVariantMap& userInfo) {
        answers.append({action, userInfo});
    });
    const QVariantMap userInfo{{QStringLiteral("uniqueID"), QStringLiteral("R-1")}};
    const QString stop = NotificationController::scheduleNotification(
        start.addSecs(1200), QStringLiteral("Timer"), std::nullopt, QStringLiteral("Runs for 2 h"),
        Action::stopTimer, userInfo);
    NotificationController::scheduleNotification(start.addSecs(1200), QStringLiteral("Entry"), std::nullopt,
                                                 std::nullopt, Action::showEntry, std::nullopt);
    advance(1199);
    EXPECT_TRUE(server.shown.isEmpty());
    advance(1);
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 2; }));
    EXPECT_EQ(server.shown[0].summary, QStringLiteral("Timer"));
    EXPECT_EQ(server.shown[0].body, QStringLiteral("Runs for 2 h"));
    EXPECT_EQ(server.shown[0].actions,
              (QStringList{QStringLiteral("stopTimer"), QStringLiteral("Stop timer")}));
    EXPECT_EQ(server.shown[1].actions,
              (QStringList{QStringLiteral("showEntry"), QStringLiteral("Show entry")}));
    EXPECT_FALSE(stop.isEmpty());

    server.invokeAction(server.shown[0].id, QStringLiteral("stopTimer"));
    // A key the program never offered is no answer.
    server.invokeAction(server.shown[1].id, QStringLiteral("default"));
    ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }));
    TestSupport::spinFor(30);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().first, Action::stopTimer);
    EXPECT_EQ(answers.first().second, userInfo);
}

TEST_F(NotificationControllerTest, EachCallGetsItsOwnIdentifierAndAPastDateSchedulesNothing) {
    const QString first = NotificationController::scheduleNotification(
        start.addSecs(60), QStringLiteral("Same"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    const QString second = NotificationController::scheduleNotification(
        start.addSecs(60), QStringLiteral("Same"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    const QString past = NotificationController::scheduleNotification(
        start.addSecs(-1), QStringLiteral("Past"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    const QString present = NotificationController::scheduleNotification(
        start, QStringLiteral("Now"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(QSet<QString>({first, second, past, present}).size(), 4);
    EXPECT_EQ(NotificationController::center().pendingRequestIdentifiers(), (QStringList{first, second}));
    // Taking back a notification that was never scheduled does no harm.
    NotificationController::removeNotifications({past});
    advance(60);
    EXPECT_TRUE(waitUntil([&] { return server.shown.size() == 2; }));
}

TEST_F(NotificationControllerTest, AWithdrawnNotificationIsNeverShownAndAShownOneCloses) {
    const QString pending = NotificationController::scheduleNotification(
        start.addSecs(600), QStringLiteral("Later"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    const QString shown =
        NotificationController::scheduleNotification(start.addSecs(60), QStringLiteral("Soon"), std::nullopt,
                                                     std::nullopt, Action::openVelt, std::nullopt);
    advance(60);
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 1; }));
    NotificationController::removeNotifications({pending, shown});
    ASSERT_TRUE(waitUntil([&] { return server.closed.size() == 1; }));
    advance(3600);
    EXPECT_EQ(server.shown.size(), 1);
    EXPECT_EQ(server.shown.first().summary, QStringLiteral("Soon"));
}

TEST_F(NotificationControllerTest, AlertsWithoutAButtonGoFiveSecondsAfterTheyShow) {
    const struct {
        const char* name;
        NotificationAlertStyle style;
        std::optional<Action> action;
        bool removed;
    } cases[] = {
        {"an alert without a button goes", NotificationAlertStyle::alert, std::nullopt, true},
        {"an alert with a button stays for the answer", NotificationAlertStyle::alert, Action::stopTimer,
         false},
        {"a banner goes by itself", NotificationAlertStyle::banner, std::nullopt, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        server.shown.clear();
        server.closed.clear();
        useAlertStyle(row.style);
        NotificationController::scheduleNotification(Clock::now().addSecs(60), QStringLiteral("Reminder"),
                                                     std::nullopt, std::nullopt, row.action, std::nullopt);
        advance(60);
        ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 1; }));
        advance(4);
        EXPECT_TRUE(server.closed.isEmpty());
        advance(1);
        EXPECT_EQ(waitUntil([&] { return !server.closed.isEmpty(); }, row.removed ? 5000 : 100), row.removed);
    }
}

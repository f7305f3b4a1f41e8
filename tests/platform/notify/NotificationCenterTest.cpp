#include "platform/notify/NotificationCenter.h"

#include "dbus/FakeNotificationServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtDBus/QDBusMessage>

using TestSupport::waitUntil;

namespace {

NotificationRequest request(const QString& identifier, const QDateTime& date, const QString& category = {}) {
    NotificationRequest made;
    made.identifier = identifier;
    made.deliveryDate = date;
    made.content.title = identifier;
    made.content.categoryIdentifier = category;
    return made;
}

} // namespace

// A center on the private bus with a fake service and a clock the test moves.
class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
    }

    QDateTime now{QDate(2024, 3, 20), QTime(12, 0), Qt::UTC};
    FakeNotificationServer server;
    NotificationCenter center{QDBusConnection::sessionBus(), QStringLiteral("Velt3"), [this] { return now; }};
};

TEST_F(NotificationCenterTest, ShowsTheCategorysButtonsAndHandsBackTheAnswerWithTheUserInfo) {
    center.setNotificationCategories(
        {{QStringLiteral("stopTimer"), {{QStringLiteral("stopTimer"), QStringLiteral("Stop timer")}}},
         {QStringLiteral("openVelt"), {{QStringLiteral("openVelt"), QStringLiteral("Open")}}}});
    NotificationRequest due = request(QStringLiteral("r1"), now, QStringLiteral("stopTimer"));
    due.content.title = QStringLiteral("Still working?");
    due.content.subtitle = QStringLiteral("Design");
    due.content.body = QStringLiteral("The timer runs since 9:00.");
    due.content.playsSound = true;
    due.content.userInfo = {{QStringLiteral("uniqueID"), QStringLiteral("record-1")}};
    center.add(due);
    center.add(request(QStringLiteral("r2"), now));
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 2; }));

    const FakeNotificationServer::Shown& shown = server.shown.first();
    EXPECT_EQ(shown.applicationName, QStringLiteral("Velt3"));
    EXPECT_EQ(shown.summary, QStringLiteral("Still working?"));
    EXPECT_EQ(shown.body, QStringLiteral("Design\nThe timer runs since 9:00."));
    EXPECT_EQ(shown.actions, (QStringList{QStringLiteral("stopTimer"), QStringLiteral("Stop timer")}));
    EXPECT_EQ(shown.hints.value(QStringLiteral("sound-name")).toString(),
              QStringLiteral("message-new-instant"));
    EXPECT_EQ(shown.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("Velt3"));
    // Without a category there are no buttons; without sound no sound hint.
    EXPECT_TRUE(server.shown.last().actions.isEmpty());
    EXPECT_FALSE(server.shown.last().hints.contains(QStringLiteral("sound-name")));

    QList<NotificationResponse> responses;
    QObject::connect(&center, &NotificationCenter::responded,
                     [&](const NotificationResponse& response) { responses.append(response); });
    // Another program on the bus cannot answer for the service.
    QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"),
                                                     QStringLiteral("ActionInvoked"));
    forged << shown.id << QStringLiteral("stopTimer");
    QDBusConnection::sessionBus().send(forged);
    server.invokeAction(shown.id, QStringLiteral("stopTimer"));
    ASSERT_TRUE(waitUntil([&] { return !responses.isEmpty(); }));
    TestSupport::spinFor(50);
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(responses.first().requestIdentifier, QStringLiteral("r1"));
    EXPECT_EQ(responses.first().actionIdentifier, QStringLiteral("stopTimer"));
    EXPECT_EQ(responses.first().userInfo.value(QStringLiteral("uniqueID")).toString(),
              QStringLiteral("record-1"));

    // Once the service closed it, a late answer for the same number is not the request's.
    server.announceClosed(shown.id);
    server.invokeAction(shown.id, QStringLiteral("stopTimer"));
    TestSupport::spinFor(50);
    EXPECT_EQ(responses.size(), 1);
}

TEST_F(NotificationCenterTest, ARequestWaitsForItsDateAndAWithdrawnOneIsNeverShown) {
    center.add(request(QStringLiteral("later"), now.addSecs(1200)));
    center.add(request(QStringLiteral("withdrawn"), now.addSecs(600)));
    center.add(request(QStringLiteral("soon"), now.addSecs(60)));
    center.removePendingNotificationRequests({QStringLiteral("withdrawn")});
    EXPECT_EQ(center.pendingRequestIdentifiers(),
              (QStringList{QStringLiteral("later"), QStringLiteral("soon")}));

    now = now.addSecs(59);
    center.processDueWork();
    TestSupport::spinFor(50);
    EXPECT_TRUE(server.shown.isEmpty());

    now = now.addSecs(3600);
    center.processDueWork();
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 2; }));
    TestSupport::spinFor(50);
    // Due ones are shown in the order of their dates.
    EXPECT_EQ(server.shown[0].summary, QStringLiteral("soon"));
    EXPECT_EQ(server.shown[1].summary, QStringLiteral("later"));
    EXPECT_EQ(server.shown.size(), 2);
    EXPECT_TRUE(center.pendingRequestIdentifiers().isEmpty());
}

TEST_F(NotificationCenterTest, ARequestWithTheIdentifierOfAPendingOneReplacesIt) {
    center.add(request(QStringLiteral("r"), now.addSecs(600)));
    center.add(request(QStringLiteral("other"), now.addSecs(600)));
    NotificationRequest sooner = request(QStringLiteral("r"), now.addSecs(60));
    sooner.content.title = QStringLiteral("sooner");
    center.add(sooner);
    EXPECT_EQ(center.pendingRequestIdentifiers(),
              (QStringList{QStringLiteral("other"), QStringLiteral("r")}));

    now = now.addSecs(60);
    center.processDueWork();
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 1; }));
    EXPECT_EQ(server.shown.first().summary, QStringLiteral("sooner"));
    // Shown, it is no longer pending: the identifier schedules anew.
    center.add(request(QStringLiteral("r"), now.addSecs(60)));
    center.removePendingNotificationRequests({QStringLiteral("other")});
    EXPECT_EQ(center.pendingRequestIdentifiers(), QStringList{QStringLiteral("r")});
}

TEST_F(NotificationCenterTest, RemovingShownNotificationsClosesThemAlsoOnTheirWayToTheService) {
    center.add(request(QStringLiteral("shown"), now));
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 1; }));
    TestSupport::spinFor(20);
    // Withdrawn before the service has numbered it.
    center.add(request(QStringLiteral("in flight"), now));
    center.removeDeliveredNotifications({QStringLiteral("shown"), QStringLiteral("in flight")});
    ASSERT_TRUE(waitUntil([&] { return server.closed.size() == 2; }));
    EXPECT_EQ(server.closed, (QList<uint>{1, 2}));
}

TEST_F(NotificationCenterTest, ANotificationWithARemovalTimeIsTakenOffThatLongAfterItWasShown) {
    NotificationRequest brief = request(QStringLiteral("brief"), now);
    brief.content.removeAfterSeconds = 5.0;
    center.add(brief);
    center.add(request(QStringLiteral("stays"), now));
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 2; }));
    TestSupport::spinFor(20);

    now = now.addMSecs(4999);
    center.processDueWork();
    TestSupport::spinFor(50);
    EXPECT_TRUE(server.closed.isEmpty());
    now = now.addMSecs(1);
    center.processDueWork();
    ASSERT_TRUE(waitUntil([&] { return !server.closed.isEmpty(); }));
    now = now.addSecs(3600);
    center.processDueWork();
    TestSupport::spinFor(50);
    EXPECT_EQ(server.closed, QList<uint>{1});
}

TEST(NotificationCenterSettingsTest, AuthorisedAlwaysWithTheAlertStyleTheServiceSuggests) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    const struct {
        const char* name;
        std::optional<QStringList> capabilities;
        NotificationAlertStyle expected;
    } cases[] = {
        {"a service that keeps notifications shows alerts",
         QStringList{QStringLiteral("actions"), QStringLiteral("persistence")},
         NotificationAlertStyle::alert},
        {"one that lets them go shows banners", QStringList{QStringLiteral("actions")},
         NotificationAlertStyle::banner},
        {"without a service nothing is shown", std::nullopt, NotificationAlertStyle::none},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<FakeNotificationServer> server;
        if (row.capabilities)
            server = std::make_unique<FakeNotificationServer>(*row.capabilities);
        NotificationCenter center(QDBusConnection::sessionBus(), QStringLiteral("Velt3"),
                                  [] { return QDateTime::currentDateTimeUtc(); });
        std::optional<NotificationSettings> settings;
        center.notificationSettings([&](const NotificationSettings& answer) { settings = answer; });
        std::optional<bool> granted;
        center.requestAuthorization([&](bool answer, const std::optional<QString>& error) {
            EXPECT_FALSE(error);
            granted = answer;
        });
        ASSERT_TRUE(waitUntil([&] { return settings && granted; }));
        EXPECT_EQ(settings->authorizationStatus, NotificationAuthorizationStatus::authorized);
        EXPECT_EQ(settings->alertStyle, row.expected);
        EXPECT_TRUE(*granted);
    }
}

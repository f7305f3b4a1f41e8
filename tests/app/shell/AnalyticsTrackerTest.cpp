#include "app/Classes/controls/AnalyticsTracker.h"

#include "app/Classes/controls/AnalyticsClient.h"

#include "Plinth/Clock.h"

#include "RecordingServer.h"
#include "TestSupport.h"
#include "WorldFixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

namespace {

// A tracker on a settings file of its own.
class AnalyticsTrackerTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setNowForTesting(QDateTime(QDate(2024, 3, 20), QTime(10, 0))); }
    void TearDown() override { Clock::setNowForTesting(QDateTime()); }

    std::unique_ptr<AnalyticsTracker> makeTracker() {
        return std::make_unique<AnalyticsTracker>(model, defaults,
                                                  std::make_unique<RecordingAnalyticsClient>(sent));
    }

    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    DataModel model{std::make_shared<LocalPreferences>(defaults), std::make_shared<TeamSession>(defaults)};
    QStringList sent;
};

} // namespace

TEST_F(AnalyticsTrackerTest, anEventThatKeepsComingGoesOutOncePerInterval) {
    auto tracker = makeTracker();
    tracker->setTrackingEnabled(true);
    struct Call {
        int minutesLater;
        bool sent;
    };
    // 10:00, 10:40, 11:30, 12:20, 12:30: only a sending moves the time kept, so an event
    // that comes every 40 or 50 minutes still goes out once an hour.
    const QList<Call> calls{{0, true}, {40, false}, {50, true}, {50, false}, {10, true}};
    for (const Call& call : calls) {
        Clock::advanceForTesting(call.minutesLater * 60);
        const qsizetype before = sent.size();
        tracker->track({QStringLiteral("active")}, std::nullopt, 3600, false);
        EXPECT_EQ(sent.size() > before, call.sent) << call.minutesLater << " minutes later";
    }
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("active")),
              double(Clock::now().toMSecsSinceEpoch()) / 1000.0);
    EXPECT_EQ(sent, (QStringList(3, QStringLiteral("macOS/active"))));
}

TEST_F(AnalyticsTrackerTest, withoutConsentNothingIsSentOrKept) {
    auto tracker = makeTracker();
    EXPECT_FALSE(tracker->trackingEnabled()) << "off until the start-up reads the user's choice";
    tracker->track({QStringLiteral("install")}, QStringLiteral("install"));
    tracker->track({QStringLiteral("active")}, std::nullopt, 3600, false);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(defaults.contains(QStringLiteral("install")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("active")));

    // Allowed at a later launch, the once-only event goes out then, and only then.
    auto later = makeTracker();
    later->setTrackingEnabled(true);
    later->track({QStringLiteral("install")}, QStringLiteral("install"));
    later->track({QStringLiteral("install")}, QStringLiteral("install"));
    later->track({QStringLiteral("forms"), QStringLiteral("project")});
    later->track({QStringLiteral("forms"), QStringLiteral("project")});
    EXPECT_EQ(sent, (QStringList{"macOS/install", "macOS/forms/project", "macOS/forms/project"}));
}

TEST(AnalyticsClientTest, sendsTheQueueAsOneBulkRequestAndNothingWithoutAnEndpoint) {
    RecordingServer server;
    AnalyticsClient client({server.url("/analytics/piwik.php"),
                            QStringLiteral("3"),
                            {{1, QStringLiteral("macOS 3.0.0")}, {3, QStringLiteral("12.0")}},
                            300});
    client.trackScreenView({QStringLiteral("macOS"), QStringLiteral("start")});
    client.trackScreenView({QStringLiteral("macOS"), QStringLiteral("forms"), QStringLiteral("a&b")});
    EXPECT_EQ(client.queuedCount(), 2);
    client.dispatch();
    EXPECT_EQ(client.queuedCount(), 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.received().size() == 1; }));
    const RecordingServer::Received request = server.received().first();
    EXPECT_EQ(request.path, "/analytics/piwik.php");
    const QJsonArray requests =
        QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object().value("requests").toArray();
    ASSERT_EQ(requests.size(), 2);
    const QUrlQuery first(requests.at(0).toString().mid(1));
    EXPECT_EQ(first.queryItemValue("idsite"), "3");
    EXPECT_EQ(first.queryItemValue("action_name", QUrl::FullyDecoded), "macOS/start");
    EXPECT_EQ(first.queryItemValue("dimension1", QUrl::FullyDecoded), "macOS 3.0.0");
    EXPECT_EQ(first.queryItemValue("dimension3"), "12.0");
    EXPECT_EQ(QUrlQuery(requests.at(1).toString().mid(1)).queryItemValue("action_name", QUrl::FullyDecoded),
              "macOS/forms/a&b");

    AnalyticsClient silent({QString(), QStringLiteral("3"), {}, 300});
    silent.trackScreenView({QStringLiteral("macOS"), QStringLiteral("start")});
    EXPECT_EQ(silent.queuedCount(), 0);
}

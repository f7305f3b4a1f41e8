#include "app/Classes/team/TeamPushPoll.h"

#include "app/Classes/sync/SharedDataCoordinatorApp.h"
#include "app/Classes/sync/SyncController.h"
#include "app/Classes/sync/TeamSyncSlot.h"
#include "app/Classes/team/TeamSync.h"
#include "app/SharedClasses/CloudKitCoordinator.h"

#include "TeamSyncFixture.h"

// Ada's program as it runs: the team engine on the sync controller's chain, cloud sync off,
// and the poll handing what it hears to the controller as pushes, every 20 ms and at most
// every 160 ms after failures. `notified` holds the pushes it handed on.
class TeamPushPollTest : public TeamSyncFixture {
protected:
    void SetUp() override {
        TeamSyncFixture::SetUp();
        model->localPreferences().setCloudSyncState(2);
        engine = std::make_unique<TeamSync>(*model, *client, *session);
        shared = std::make_unique<SharedDataCoordinatorApp>(
            coordinator, *model, nullptr, UserDefaults(dataHome.filePath(QStringLiteral("shared.ini"))));
        controller = std::make_unique<SyncController>(coordinator, *shared, *model);
        controller->setTeamSync(makeTeamSyncSlot(*engine, *session));
        controller->setup();
        poll = std::make_unique<TeamPushPoll>(
            *client, *session,
            [this](const QVariantMap& userInfo) {
                notified << userInfo;
                controller->remoteNotificationReceived(userInfo);
            },
            TeamPushPoll::Intervals{20, 160});
        poll->addObserver(
            &observer, [this](EventProtocol*, const QVariant& answered) { polls << answered.toBool(); },
            TeamPushPoll::Event::polled);
    }
    void TearDown() override {
        poll.reset();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !engine->isSyncing(); }, 20000));
        controller.reset();
        shared.reset();
        engine.reset();
        TeamSyncFixture::TearDown();
    }

    // Runs a chain to its end.
    void syncAll() {
        bool done = false;
        controller->syncAll([&] { done = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }, 30000));
    }
    // Waits for `count` more polls.
    void awaitPolls(qsizetype count) {
        const qsizetype target = polls.size() + count;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return polls.size() >= target; }, 20000));
    }
    qsizetype pushRequests() const { return server.requests("GET /v1/push").size(); }

    CloudKitCoordinator coordinator;
    std::unique_ptr<TeamSync> engine;
    std::unique_ptr<SharedDataCoordinatorApp> shared;
    std::unique_ptr<SyncController> controller;
    std::unique_ptr<TeamPushPoll> poll;
    QList<QVariantMap> notified;
    QList<bool> polls;
};

TEST_F(TeamPushPollTest, aChangeAnotherClientMadeOnTheServerStartsATeamSync) {
    syncAll();
    const qsizetype synced = syncRequests().size();
    poll->start();
    awaitPolls(3);
    EXPECT_TRUE(notified.isEmpty()) << "the server holds what this program synced";
    EXPECT_EQ(syncRequests().size(), synced);

    storeOnServer({projectDict("p-9", "Harbour survey")});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return find<Project>("p-9") != nullptr; }, 30000))
        << "no sync was asked for but by the poll";
    ASSERT_EQ(notified.size(), 1) << "one change, one push";
    EXPECT_EQ(notified.first().value("sync_token"), QStringLiteral("another-computer"));
    EXPECT_EQ(find<Project>("p-9")->value(QStringLiteral("name")).toString(),
              QStringLiteral("Harbour survey"));

    awaitPolls(3);
    EXPECT_EQ(notified.size(), 1) << "the revision synced to is no news";
}

TEST_F(TeamPushPollTest, failedPollsWaitTwiceAsLongUpToTheLongestAndAnAnswerBringsTheUsualWait) {
    server.script("GET /v1/push", {{500, R"({"error":"oops"})"},
                                   {404, R"({"error":"not_found"})"},
                                   {200, "{}"},
                                   {200, R"({"revision":7})"}});
    poll->start();
    EXPECT_EQ(poll->waitMs(), 20);
    QList<int> waits;
    for (int failure = 0; failure < 4; ++failure) {
        awaitPolls(1);
        EXPECT_FALSE(polls.last()) << failure;
        waits << poll->waitMs();
    }
    EXPECT_EQ(waits, (QList<int>{40, 80, 160, 160}));
    awaitPolls(1);
    EXPECT_TRUE(polls.last());
    EXPECT_EQ(poll->waitMs(), 20);
    EXPECT_TRUE(poll->isPolling());
}

TEST_F(TeamPushPollTest, signingOutStopsThePollAndSigningInStartsItAgain) {
    poll->start();
    awaitPolls(1);
    client->logout(false);
    EXPECT_FALSE(poll->isPolling());
    const qsizetype asked = pushRequests();
    TestSupport::spinFor(300);
    EXPECT_EQ(pushRequests(), asked) << "nobody asks while signed out";

    signIn(QStringLiteral("ada"));
    EXPECT_TRUE(poll->isPolling());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return pushRequests() > asked; }, 20000));
}

#include "app/Classes/team/TeamSync.h"
#include "app/Classes/team/TeamSyncOperation.h"

#include "Plinth/Localization.h"

#include "TeamSyncFixture.h"

// The engine over the fixture's client, with the events it posted in order ("started",
// "updated", "finished").
class TeamSyncTest : public TeamSyncFixture {
protected:
    using Event = TeamSync::Event;

    void SetUp() override {
        TeamSyncFixture::SetUp();
        engine = std::make_unique<TeamSync>(*model, *client, *session);
        const QList<std::pair<Event, QString>> names{{Event::syncStarted, "started"},
                                                     {Event::syncUpdated, "updated"},
                                                     {Event::syncFinished, "finished"}};
        for (const auto& [event, name] : names) {
            engine->addObserver(
                &observer,
                [this, name](EventProtocol*, const QVariant& data) {
                    events << name;
                    if (name == QLatin1String("updated"))
                        progress << data.toDouble();
                    if (name == QLatin1String("finished")) {
                        EXPECT_EQ(data.toDouble(), 1.0);
                    }
                },
                event);
        }
    }
    void TearDown() override {
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !engine->isSyncing(); }, 20000));
        engine.reset();
        TeamSyncFixture::TearDown();
    }

    int finished() const { return int(events.count(QStringLiteral("finished"))); }
    // Ada signs in again a day after her last sync on this computer, where the project
    // Support came from the server and the project Design never went out.
    void signInAgain() {
        model->localPreferences().setLastLoggedInUserID(QStringLiteral("ada"));
        model->localPreferences().setLastTeamSyncSince1970(double(now.toSecsSinceEpoch() - 86400));
        std::optional<TeamAPILoginResponse::Result> result;
        client->login(QStringLiteral("ada@example.org"), QStringLiteral("pw"), std::nullopt,
                      [&](const auto& r) { result = r; });
        ASSERT_EQ(await(result).status, TeamAPILoginResponse::Status::success);
    }
    // Syncs with a reply that the server holds back until the test looked.
    void startHeldSync() {
        server.script("POST /v1/sync", {{200, R"({"revision":"1"})", 1500}});
        engine->sync(false);
        ASSERT_TRUE(engine->isSyncing());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return syncRequests().size() == 1; }));
    }

    std::unique_ptr<TeamSync> engine;
    QStringList events;
    QList<double> progress;
};

TEST_F(TeamSyncTest, aSignInPullsEverythingThenSendsWhatTheServerLacks) {
    storeOnServer({projectDict("p-1", "Support"), taskDict("t-1", "p-1", "Hotline")});
    engine->sync(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return finished() == 1 && find<TimedTask>("t-1"); }));
    TimedTask* design = addTask(QStringLiteral("Design"), 1);
    ASSERT_EQ(engine->saveMonitor().pendingChangeCount(), 0) << "monitoring waits for the sign-in";
    const qsizetype before = syncRequests().size();

    signInAgain();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return finished() == 3; }, 20000));
    const auto sent = syncRequests().mid(before);
    ASSERT_EQ(sent.size(), 2);
    const QJsonObject pull = sent[0].json();
    EXPECT_FALSE(pull.contains("revision"));
    EXPECT_EQ(pull.value("more_coming"), false);
    EXPECT_EQ(pull.value("project_updates"), QJsonArray());
    QStringList pushed;
    for (const char* key : {"project_updates", "time_updates"})
        for (const QJsonValue& update : sent[1].json().value(QLatin1String(key)).toArray())
            pushed << update.toObject().value("id").toString();
    pushed.sort();
    QStringList expected{design->uniqueID(), design->relatedProject()->uniqueID(),
                         design->sortedRecords(true).first()->uniqueID()};
    expected.sort();
    EXPECT_EQ(pushed, expected) << "the seed skipped what the pull brought";
    EXPECT_EQ(sent[1].json().value("sync_token"), engine->currentSyncToken());
    EXPECT_EQ(engine->saveMonitor().pendingChangeCount(), 0);
    EXPECT_TRUE(find<TimedTask>("t-1")) << "a day away keeps the team data";
    EXPECT_EQ(events.filter("started").size(), 3);
    for (double value : progress)
        EXPECT_TRUE(value >= 0.0 && value <= 1.0) << value;
}

TEST_F(TeamSyncTest, whenThePullAfterASignInFailsEveryTeamObjectIsSent) {
    EXPECT_EQ(engine->currentSyncToken(), QStringLiteral("-"));
    addTask(QStringLiteral("Design"), 1);
    server.script("POST /v1/sync", {{500, "{}"}});

    signInAgain();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return finished() == 2; }, 20000));
    const auto sent = syncRequests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].json().value("project_updates").toArray().size(), 2);
    EXPECT_EQ(sent[1].json().value("time_updates").toArray().size(), 1);
    EXPECT_EQ(engine->lastSyncStatus(), std::nullopt);
}

TEST_F(TeamSyncTest, chainStepsFinishAtOnceWhileASyncRunsAndCancellingOneEndsIt) {
    startHeldSync();
    auto first = std::make_shared<TeamSyncOperation>(*engine);
    auto second = std::make_shared<TeamSyncOperation>(*engine);
    OperationQueue chain;
    chain.setMaxConcurrentOperationCount(1);
    chain.addOperation(first);
    chain.addOperation(second);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return second->isFinished(); }));
    EXPECT_TRUE(engine->isSyncing()) << "the running sync goes on";
    EXPECT_EQ(finished(), 0);

    auto third = std::make_shared<TeamSyncOperation>(*engine);
    third->cancel();
    EXPECT_FALSE(engine->isSyncing());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return finished() == 1; }));
    EXPECT_EQ(engine->lastSyncStatus(), localized(QStringLiteral("CloudDataModelNetworkIssues")));
    EXPECT_EQ(syncRequests().size(), 1);
}

TEST_F(TeamSyncTest, aSignOutDuringASyncCleansUpOnceTheSyncEnded) {
    addTask(QStringLiteral("Design"), 1);
    addTask(QStringLiteral("Notes"), 1, SourceType::local);
    const int team = stored(SourceType::team);
    const int local = stored(SourceType::local);
    engine->saveMonitor().setMonitoringEnabled(true);
    addTask(QStringLiteral("Review"));
    startHeldSync();
    int teamWhenFinished = -1;
    engine->addObserver(
        &observer, [&](EventProtocol*, const QVariant&) { teamWhenFinished = stored(SourceType::team); },
        Event::syncFinished);

    client->logout(false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return stored(SourceType::team) == 0; }, 20000));
    EXPECT_EQ(teamWhenFinished, team + 2) << "the clean-up waited for the sync";
    EXPECT_EQ(stored(SourceType::local), local);
    EXPECT_EQ(engine->saveMonitor().pendingChangeCount(), 0);

    engine->resetAndResync();
    TestSupport::spinFor(100);
    EXPECT_FALSE(engine->isSyncing()) << "signed out, there is nothing to resync";
    EXPECT_EQ(syncRequests().size(), 1);
}

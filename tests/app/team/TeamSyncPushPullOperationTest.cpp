#include "app/Classes/team/TeamSyncPushPullOperation.h"

#include "app/Classes/model/CoreDataSyncObjectResolver.h"
#include "app/Classes/team/LockedKeychainStore.h"

#include "Plinth/Localization.h"

#include <QtCore/QJsonDocument>

#include "TeamSyncFixture.h"

namespace {

// The number of changes a sync request carries.
qsizetype changeCount(const QJsonObject& body) {
    qsizetype count = 0;
    for (const char* key : {"project_updates", "project_deletions", "time_updates", "time_deletions"})
        count += body.value(QLatin1String(key)).toArray().size();
    return count;
}

QByteArray reply(const QJsonObject& body) {
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

// The team save monitor, switched on, and its resolver; operations run one at a time.
class TeamSyncPushPullOperationTest : public TeamSyncOperationFixture {
protected:
    void SetUp() override {
        TeamSyncOperationFixture::SetUp();
        monitor->setMonitoringEnabled(true);
        resolver = std::make_unique<CoreDataSyncObjectResolver>(*model, *monitor);
    }
    void TearDown() override {
        resolver.reset();
        TeamSyncOperationFixture::TearDown();
    }

    std::shared_ptr<TeamSyncPushPullOperation> sync(bool pullOnly = false,
                                                    std::function<void(double)> progress = {}) {
        auto operation = std::make_shared<TeamSyncPushPullOperation>(pullOnly, *model, *session, *client,
                                                                     *monitor, *resolver);
        operation->setProgressHandler(std::move(progress));
        run(operation);
        return operation;
    }

    std::unique_ptr<CoreDataSyncObjectResolver> resolver;
};

TEST_F(TeamSyncPushPullOperationTest, pendingChangesGoOutInRoundsOf500WhileMoreAreComing) {
    TimedTask* task = addTask(QStringLiteral("Design"), 1198);
    ASSERT_EQ(monitor->pendingChangeCount(), 1200);

    const auto operation = sync();
    const auto sent = syncRequests();
    ASSERT_EQ(sent.size(), 3);
    QList<std::pair<qsizetype, bool>> rounds;
    for (const auto& request : sent) {
        rounds << std::pair(changeCount(request.json()), request.json().value("more_coming").toBool());
        EXPECT_EQ(request.json().value("sync_token"), operation->currentSyncToken());
    }
    EXPECT_EQ(rounds, (QList<std::pair<qsizetype, bool>>{{500, true}, {500, true}, {200, false}}));
    EXPECT_FALSE(sent[0].json().contains("revision")) << "the session held no revision yet";
    EXPECT_EQ(sent[1].json().value("revision"), QStringLiteral("500"));

    EXPECT_EQ(monitor->pendingChangeCount(), 0);
    EXPECT_EQ(operation->lastSyncStatus(), std::nullopt);
    EXPECT_EQ(operation->processedUniqueIDs().size(), 1200);
    EXPECT_TRUE(operation->processedUniqueIDs().contains(task->uniqueID()));
    EXPECT_EQ(session->clientRevision(), QStringLiteral("1200"));
    EXPECT_EQ(session->member()->lastSync(), now);
    EXPECT_EQ(model->localPreferences().lastTeamSyncSince1970(), double(now.toSecsSinceEpoch()));
}

TEST_F(TeamSyncPushPullOperationTest, theLocalUserTravelsAsTheMemberAndComesBackAsTheLocalUser) {
    TimedTask* task = addTask(QStringLiteral("Design"), 1);
    const QString mine = task->sortedRecords(true).first()->uniqueID();
    storeOnServer({projectDict("p-1", "Support"), taskDict("t-1", "p-1", "Hotline"),
                   recordDict("r-ada", "t-1", "ID_LOCAL_USER"), recordDict("r-boss", "t-1", "boss")});

    sync();
    EXPECT_EQ(server.storedSyncObject("TimedTaskRecord", mine).value("user_id"), QStringLiteral("ada"));
    EXPECT_EQ(server.storedSyncObject("TimedTaskRecord", "r-ada").value("user_id"), QStringLiteral("ada"));
    ASSERT_TRUE(find<TimedTaskRecord>("r-ada") && find<TimedTaskRecord>("r-boss"));
    EXPECT_EQ(find<TimedTaskRecord>("r-ada")->userID(), QStringLiteral("ID_LOCAL_USER"));
    EXPECT_EQ(find<TimedTaskRecord>("r-boss")->userID(), QStringLiteral("boss"));
    EXPECT_EQ(find<TimedTask>("t-1")->source(), qint64(SourceType::team));
    EXPECT_EQ(monitor->pendingChangeCount(), 0) << "what arrived is not sent back";
}

TEST_F(TeamSyncPushPullOperationTest, deletionsApplyOnlyWhenTheReplyHoldsBothLists) {
    storeOnServer({projectDict("p-1", "Support"), taskDict("t-1", "p-1", "Hotline")});
    sync();
    ASSERT_TRUE(find<TimedTask>("t-1"));

    const QJsonArray deleteTask{QJsonObject{{"id", "t-1"}, {"type", "TimedTask"}}};
    server.script("POST /v1/sync", {{200, reply({{"revision", "8"}, {"project_deletions", deleteTask}})}});
    sync();
    EXPECT_TRUE(find<TimedTask>("t-1")) << "project deletions without time deletions";
    EXPECT_EQ(session->clientRevision(), QStringLiteral("8"));

    server.script(
        "POST /v1/sync",
        {{200,
          reply({{"revision", "9"}, {"project_deletions", deleteTask}, {"time_deletions", QJsonArray()}})}});
    sync();
    EXPECT_FALSE(find<TimedTask>("t-1"));
    EXPECT_TRUE(find<Project>("p-1"));
}

TEST_F(TeamSyncPushPullOperationTest, aChangeMadeWhileItsRoundIsInFlightGoesOutInTheNextRound) {
    TimedTask* task = addTask(QStringLiteral("Design"));
    server.script("POST /v1/sync", {{200, reply({{"revision", "1"}}), 1500}});
    auto operation =
        std::make_shared<TeamSyncPushPullOperation>(false, *model, *session, *client, *monitor, *resolver);
    OperationQueue queue;
    queue.addOperation(operation);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return syncRequests().size() == 1; }));
    rename(task, QStringLiteral("Design 2"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return operation->isFinished(); }, 20000));

    const auto sent = syncRequests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].json().value("project_updates").toArray(), QJsonArray{task->toDict()});
    EXPECT_EQ(server.storedSyncObject("TimedTask", task->uniqueID()).value("name"),
              QStringLiteral("Design 2"));
    EXPECT_EQ(monitor->pendingChangeCount(), 0);
}

TEST_F(TeamSyncPushPullOperationTest, aFailedRoundConfirmsNothingAndSaysSo) {
    TimedTask* task = addTask(QStringLiteral("Design"));
    session->setClientRevision(QStringLiteral("4"));
    for (const TestTeamServer::Reply& failure :
         {TestTeamServer::Reply{500, reply({{"revision", "5"}})}, TestTeamServer::Reply{200, "{}"}}) {
        server.script("POST /v1/sync", {failure});
        const auto operation = sync();
        EXPECT_EQ(operation->lastSyncStatus(), localized(QStringLiteral("CloudDataModelNetworkIssues")));
        EXPECT_EQ(counter(task), 1) << failure.status;
        EXPECT_EQ(session->clientRevision(), QStringLiteral("4"));
        EXPECT_EQ(model->localPreferences().lastTeamSyncSince1970(), 0.0);
    }
    EXPECT_EQ(syncRequests().size(), 2) << "a failed round is the last";
}

TEST_F(TeamSyncPushPullOperationTest, roundsFollowWhileTheServerHasMoreUnderANewRevision) {
    struct Case {
        const char* sentence;
        bool pullOnly;
        QList<QJsonObject> replies;
        int rounds;
    };
    const QList<Case> cases{
        {"a pull-only sync stops after one round without a follow-up", true, {{{"revision", "2"}}}, 1},
        {"a follow-up with the revision unchanged ends the sync",
         false,
         {{{"revision", "1"}, {"follow_up_sync", true}}},
         1},
        {"a follow-up under a new revision asks again, also pull-only",
         true,
         {{{"revision", "2"}, {"follow_up_sync", true}}, {{"revision", "3"}}},
         2},
    };
    for (const Case& c : cases) {
        session->setClientRevision(QStringLiteral("1"));
        const qsizetype before = syncRequests().size();
        for (const QJsonObject& body : c.replies)
            server.script("POST /v1/sync", {{200, reply(body)}});
        sync(c.pullOnly);
        EXPECT_EQ(syncRequests().size() - before, c.rounds) << c.sentence;
    }
}

TEST_F(TeamSyncPushPullOperationTest, aPullOnlySyncSendsNoneOfThePendingChangesAndSaysNoMoreAreComing) {
    TimedTask* task = addTask(QStringLiteral("Design"), 1);

    sync(true);
    const auto sent = syncRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(changeCount(sent[0].json()), 0);
    EXPECT_EQ(sent[0].json().value("more_coming"), QJsonValue(false));
    EXPECT_EQ(counter(task), 1) << "the change waits for a sync that sends";
}

TEST_F(TeamSyncPushPullOperationTest, progressAdvancesByOneShareForEachRoundTheServerAnnounced) {
    const QList<std::pair<bool, int>> followUps{{true, 3}, {true, 2}, {true, 1}, {false, 0}};
    QList<TestTeamServer::Reply> replies;
    for (int i = 0; i < followUps.size(); ++i) {
        QJsonArray updates;
        for (int j = 0; j < 20; ++j)
            updates.append(projectDict(QStringLiteral("p-%1-%2").arg(i).arg(j), QStringLiteral("Project")));
        replies.append({200, reply({{"revision", QString::number(i + 2)},
                                    {"project_updates", updates},
                                    {"follow_up_sync", followUps[i].first},
                                    {"follow_up_count", followUps[i].second}})});
    }
    server.script("POST /v1/sync", replies);

    // Each value with the number of rounds the server had seen when it was reported.
    QList<std::pair<qsizetype, double>> progress;
    sync(true, [&](double value) { progress.append({syncRequests().size(), value}); });

    ASSERT_EQ(syncRequests().size(), 4);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), (std::pair<qsizetype, double>{0, 0.0}));
    EXPECT_DOUBLE_EQ(progress.last().second, 1.0);
    constexpr double epsilon = 1e-9;
    for (const auto& [round, value] : progress) {
        if (round == 1) {
            // The first reply arrives before anyone knows how many rounds follow.
            EXPECT_LE(value, 0.4 + epsilon);
        } else if (round > 1) {
            EXPECT_GE(value, (round - 2) / 3.0 - epsilon) << "round " << round;
            EXPECT_LE(value, (round - 1) / 3.0 + epsilon) << "round " << round;
        }
    }
    const auto lastOfFirstRound =
        std::find_if(progress.rbegin(), progress.rend(), [](const auto& entry) { return entry.first == 1; });
    ASSERT_NE(lastOfFirstRound, progress.rend());
    EXPECT_EQ(lastOfFirstRound->second, 0.0) << "applying the first round of four stays at the start";
}

TEST_F(TeamSyncPushPullOperationTest, aDemotedAdministratorSendsAllThatIsPendingThenReloadsTheTeamDataOnce) {
    signIn(QStringLiteral("boss"), 99);
    storeOnServer({projectDict("p-1", "Support"), taskDict("t-1", "p-1", "Hotline")});
    sync();
    TimedTask* hotline = find<TimedTask>("t-1");
    ASSERT_TRUE(hotline);
    const qsizetype before = syncRequests().size();

    server.setRole(QStringLiteral("boss"), 0);
    // More than one round carries: the reply that reports the new role leaves two unsent.
    TimedTask* design = addTask(QStringLiteral("Design"), 500);
    QList<ATaskRecord*> records = design->sortedRecords(true);
    ASSERT_EQ(monitor->pendingChangeCount(), 502);
    sync();

    EXPECT_EQ(session->member()->role(), TeamMember::Role::user);
    EXPECT_TRUE(hotline->isDeleted() && design->isDeleted()) << "the team data was deleted";
    int onServer = 0;
    for (ATaskRecord* record : records)
        onServer += !server.storedSyncObject("TimedTaskRecord", record->uniqueID()).isEmpty();
    EXPECT_EQ(onServer, 500) << "every change went out before the team data was deleted";
    EXPECT_TRUE(find<TimedTask>("t-1")) << "and everything came back";
    EXPECT_EQ(stored(SourceType::team), 504);
    const auto sent = syncRequests().mid(before);
    int withoutRevision = 0;
    for (const auto& request : sent)
        withoutRevision += !request.json().contains("revision");
    EXPECT_EQ(withoutRevision, 1) << "everything is fetched again, once";
    EXPECT_EQ(monitor->pendingChangeCount(), 0);
    rename(find<TimedTask>("t-1"), QStringLiteral("Hotline 24/7"));
    EXPECT_EQ(monitor->pendingChangeCount(), 1) << "monitoring resumed";
}

TEST_F(TeamSyncPushPullOperationTest, anUnreadableMemberSignsOutAndForgetsTheTokensButKeepsTheTeamData) {
    TimedTask* task = addTask(QStringLiteral("Design"), 1);
    const int teamObjects = stored(SourceType::team);
    server.script("POST /v1/sync", {{200, reply({{"revision", "3"}, {"user", QJsonObject{{"id", 5}}}})}});

    sync();
    EXPECT_EQ(session->member(), std::nullopt);
    EXPECT_FALSE(client->oauth2Handler().hasTokens());
    EXPECT_FALSE(LockedKeychainStore(QStringLiteral("example.velt.Velt3.")).getData(QStringLiteral("Team")));
    EXPECT_EQ(stored(SourceType::team), teamObjects);
    EXPECT_EQ(counter(task), 1) << "the unconfirmed change waits for the next sign-in";
}

TEST_F(TeamSyncPushPullOperationTest, aChangeThatNoRoundCanCollectDoesNotKeepTheSyncGoing) {
    TimedTask* task = addTask(QStringLiteral("Design"));
    sync();
    // An identifier that came from the server holds the key's separator.
    task->setValue(QStringLiteral("uniqueID"), QStringLiteral("t##1"));
    rename(task, QStringLiteral("Design 2"));
    ASSERT_EQ(monitor->pendingChangeCount(), 1);
    const qsizetype before = syncRequests().size();

    const auto operation = sync();
    EXPECT_TRUE(operation->isFinished());
    EXPECT_EQ(syncRequests().size() - before, 1);
}

// A reply cut at 500 revisions gives a revision below those of the changes this computer
// sent in that round, so the next round brings them back. What the user does to the object
// while that round is on its way is newer than the copy coming back.
TEST_F(TeamSyncPushPullOperationTest, changesThisComputerSentThatComeBackInALaterRoundLeaveNewerEditsAlone) {
    QList<QJsonObject> elsewhere;
    for (int i = 0; i < 501; ++i)
        elsewhere.append(projectDict(QStringLiteral("p-%1").arg(i), QStringLiteral("Project")));
    storeOnServer(elsewhere);
    const struct {
        const char* sentence;
        bool deletes;
    } cases[] = {{"renamed", false}, {"deleted", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        session->setClientRevision(std::nullopt);
        TimedTask* task = addTask(QStringLiteral("Design"));
        const QString taskID = task->uniqueID();
        const qsizetype before = syncRequests().size();
        bool edited = false;
        // While the second round's reply arrives, the user edits the task.
        sync(false, [&](double progress) {
            if (edited || progress > 0.4 || syncRequests().size() != before + 2)
                return;
            edited = true;
            if (c.deletes) {
                model->deleteObjects({task}, true);
                EXPECT_TRUE(view().save());
            } else {
                rename(task, QStringLiteral("Design 2"));
            }
        });
        ASSERT_TRUE(edited);
        ASSERT_EQ(syncRequests()[before].json().value("project_updates").toArray().size(), 2);

        if (c.deletes) {
            EXPECT_FALSE(find<TimedTask>(taskID)) << "the task came back";
        } else {
            ASSERT_TRUE(find<TimedTask>(taskID));
            EXPECT_EQ(find<TimedTask>(taskID)->name(), QStringLiteral("Design 2"));
        }
        EXPECT_EQ(monitor->pendingChangeCount(), 1) << "the edit waits for the next sync";
        sync();
        if (c.deletes) {
            EXPECT_EQ(syncRequests().last().json().value("project_deletions").toArray(), QJsonArray{taskID});
        } else {
            EXPECT_EQ(server.storedSyncObject("TimedTask", taskID).value("name"), QStringLiteral("Design 2"));
        }
    }
}

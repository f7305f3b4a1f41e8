#include "app/Classes/team/APIClient.h"

#include "TeamClientFixture.h"

#include <QtCore/QJsonDocument>

namespace {

using Deletion = APIClient::SyncDeletion;

QJsonObject record(const QString& id, const std::optional<QString>& userID = std::nullopt,
                   const QString& type = QStringLiteral("TimedTaskRecord")) {
    QJsonObject dictionary{{"id", id}, {"type", type}, {"revision", 1}};
    if (userID)
        dictionary.insert("user_id", *userID);
    return dictionary;
}

// The administrator "boss" and the user "ada" of team t-1, "Team"; ada is signed in.
class APIClientSyncTest : public TeamClientFixture {
protected:
    void SetUp() override {
        TeamClientFixture::SetUp();
        server.addAccount(memberJSON("boss", "Boss", 1, 99), "pw", "Team");
        server.addAccount(memberJSON("ada", "Ada"), "pw", "Team");
        signIn(QStringLiteral("ada"));
    }

    APIClient::SyncReply sync(const std::optional<QString>& revision, const QList<QJsonObject>& updates = {},
                              const QList<Deletion>& deletions = {},
                              const QString& token = QStringLiteral("tok"), bool moreComing = false) {
        std::optional<APIClient::SyncReply> reply;
        client->sync(revision, updates, deletions, token, moreComing, {},
                     [&](const APIClient::SyncReply& r) { reply = r; });
        return await(reply);
    }
    QJsonObject lastSent() const { return server.requests("POST /v1/sync").last().json(); }
};

} // namespace

TEST_F(APIClientSyncTest, aPullOnlyRoundSendsEmptyListsAndNoRevisionUntilOneIsKnown) {
    const auto first = sync(std::nullopt, {}, {}, QStringLiteral("tok-1"));
    EXPECT_TRUE(first.success);
    EXPECT_EQ(lastSent(), (QJsonObject{{"project_updates", QJsonArray()},
                                       {"project_deletions", QJsonArray()},
                                       {"time_updates", QJsonArray()},
                                       {"time_deletions", QJsonArray()},
                                       {"max_sync_revisions", 500},
                                       {"sync_token", "tok-1"},
                                       {"more_coming", false}}));
    sync(first.revision, {}, {}, QStringLiteral("tok-1"), true);
    EXPECT_EQ(lastSent().value("revision"), *first.revision);
    EXPECT_EQ(lastSent().value("more_coming"), true);
}

TEST_F(APIClientSyncTest, outgoingChangesGoByGroupAndTheLocalUserTravelsAsTheMember) {
    const QList<QJsonObject> updates{
        record("r-1", QStringLiteral("ID_LOCAL_USER")),
        record("r-2", QStringLiteral("boss")),
        record("p-1", std::nullopt, QStringLiteral("Project")),
        record("s-1", std::nullopt, QStringLiteral("FixedRateSubTask")),
        record("n-1", QStringLiteral("ID_LOCAL_USER"), QStringLiteral("NonWorkingRecord")),
        record("pref", std::nullopt, QStringLiteral("Preferences")),
        QJsonObject(),
        QJsonObject{{"id", "no-type"}},
    };
    const QList<Deletion> deletions{
        {"p-2", "TimedTask"}, {"r-3", "MileageTaskRecord"}, {"pref", "Preferences"}};
    sync(QStringLiteral("4"), updates, deletions);

    const QJsonObject sent = lastSent();
    EXPECT_EQ(sent.value("time_updates").toArray(),
              (QJsonArray{record("r-1", QStringLiteral("ada")), record("r-2", QStringLiteral("boss")),
                          record("n-1", QStringLiteral("ada"), QStringLiteral("NonWorkingRecord"))}));
    EXPECT_EQ(sent.value("project_updates").toArray(),
              (QJsonArray{record("p-1", std::nullopt, QStringLiteral("Project")),
                          record("s-1", std::nullopt, QStringLiteral("FixedRateSubTask"))}));
    EXPECT_EQ(sent.value("project_deletions").toArray(), QJsonArray{"p-2"});
    EXPECT_EQ(sent.value("time_deletions").toArray(), QJsonArray{"r-3"});

    session->setMember(std::nullopt);
    sync(QStringLiteral("4"), {record("r-1", QStringLiteral("ID_LOCAL_USER"))});
    EXPECT_EQ(lastSent().value("time_updates").toArray(), QJsonArray{record("r-1")})
        << "signed out, the record carries no user";
}

TEST_F(APIClientSyncTest, recordsOfTheSignedInMemberComeBackAsTheLocalUsers) {
    sync(std::nullopt,
         {record("r-1", QStringLiteral("ID_LOCAL_USER")), record("p-1", {}, QStringLiteral("Project"))}, {},
         QStringLiteral("ada-sync-1"));
    EXPECT_EQ(server.storedSyncObject("TimedTaskRecord", "r-1").value("user_id"), QStringLiteral("ada"));

    signIn(QStringLiteral("boss"), 99);
    const auto bossView = sync(std::nullopt, {}, {}, QStringLiteral("boss-sync-1"));
    ASSERT_TRUE(bossView.success);
    EXPECT_EQ(bossView.updates, (QList<QJsonObject>{record("p-1", {}, QStringLiteral("Project")),
                                                    record("r-1", QStringLiteral("ada"))}))
        << "project updates come first; another member's record keeps its member";

    signIn(QStringLiteral("ada"));
    const auto adaView = sync(std::nullopt, {}, {}, QStringLiteral("ada-sync-2"));
    EXPECT_EQ(adaView.updates, (QList<QJsonObject>{record("p-1", {}, QStringLiteral("Project")),
                                                   record("r-1", QStringLiteral("ID_LOCAL_USER"))}));
}

TEST_F(APIClientSyncTest, aReplyIsReadOnlyWhenItIsA200WithARevision) {
    struct Case {
        const char* sentence;
        int status;
        const char* body;
        bool success;
        int updates;
        QStringList deletedIDs;
        bool user;
        bool followUpSync;
        int followUpCount;
    };
    const QList<Case> cases{
        {"a 200 without revision fails, with user and follow-up read",
         200,
         R"({"project_updates":[{"id":"p","type":"Project"}],"user":{"id":"ada"},"follow_up_sync":true,"follow_up_count":2})",
         false,
         0,
         {},
         true,
         true,
         2},
        {"another status fails even with changes",
         500,
         R"({"revision":"9","project_updates":[{"id":"p","type":"Project"}]})",
         false,
         0,
         {},
         false,
         false,
         0},
        {"project deletions without time deletions delete nothing",
         200,
         R"({"revision":"9","project_updates":[{"id":"p","type":"Project"}],"project_deletions":[{"id":"d","type":"Project"}]})",
         true,
         1,
         {},
         false,
         false,
         0},
        {"with both lists, project deletions come first",
         200,
         R"({"revision":"9","time_deletions":[{"id":"t","type":"TimedTaskRecord"}],"project_deletions":[{"id":"d","type":"Project"}]})",
         true,
         0,
         {"d", "t"},
         false,
         false,
         0},
        {"keys of the wrong type count as absent",
         200,
         R"({"revision":"9","project_updates":{"id":"p"},"time_updates":[5],"user":"ada","follow_up_sync":"yes","follow_up_count":"3"})",
         true,
         0,
         {},
         false,
         false,
         0},
        {"a revision that is no text fails", 200, R"({"revision":9})", false, 0, {}, false, false, 0},
    };
    for (const Case& c : cases) {
        server.script("POST /v1/sync", {{c.status, c.body}});
        const auto reply = sync(QStringLiteral("8"));
        EXPECT_EQ(reply.success, c.success) << c.sentence;
        EXPECT_EQ(reply.updates.size(), c.updates) << c.sentence;
        QStringList deleted;
        for (const QJsonObject& deletion : reply.deletions)
            deleted << deletion.value("id").toString();
        EXPECT_EQ(deleted, c.deletedIDs) << c.sentence;
        EXPECT_EQ(reply.user.has_value(), c.user) << c.sentence;
        EXPECT_EQ(reply.followUpSync, c.followUpSync) << c.sentence;
        EXPECT_EQ(reply.followUpCount, c.followUpCount) << c.sentence;
        EXPECT_EQ(reply.revision.has_value(), c.success) << c.sentence;
    }
}

TEST_F(APIClientSyncTest, theTeamOfAReplyNamesTheTeamAndTheLowestClientVersion) {
    QStringList teamNames;
    session->addObserver(
        &observer, [&](EventProtocol*, const QVariant&) { teamNames << session->teamName().value_or("-"); },
        TeamSession::Event::teamNameChanged);
    server.setMinClientVersion(QStringLiteral("t-1"), QStringLiteral("v3.1"));
    sync(std::nullopt);
    EXPECT_EQ(session->minClientVersion(), QStringLiteral("3.1"));
    EXPECT_EQ(teamNames, QStringList{"Team"});
    TeamSession stored(UserDefaults(dataHome.filePath(QStringLiteral("defaults.ini"))));
    stored.load();
    EXPECT_EQ(stored.minClientVersion(), QStringLiteral("3.1")) << "and saved";

    server.script("POST /v1/sync",
                  {{200, R"({"revision":"2","team":{"name":"Renamed","min_client_version":"V3.2v"}})"},
                   {200, R"({"revision":"3","team":{"min_client_version":"9"}})"},
                   {200, R"({"revision":"4","team":{"name":"Only a name"}})"}});
    sync(QStringLiteral("1"));
    EXPECT_EQ(session->minClientVersion(), QStringLiteral("V3.2"));
    sync(QStringLiteral("2"));
    EXPECT_EQ(session->minClientVersion(), QStringLiteral("V3.2")) << "a team without a name changes nothing";
    EXPECT_EQ(session->teamName(), QStringLiteral("Renamed"));
    sync(QStringLiteral("3"));
    EXPECT_EQ(session->minClientVersion(), std::nullopt);
    EXPECT_EQ(teamNames, (QStringList{"Team", "Renamed", "Only a name"}));
}

TEST_F(APIClientSyncTest, aServerHoldingMoreThanARoundSaysSoUntilTheLastRound) {
    QList<QJsonObject> records;
    for (int i = 0; i < 1200; ++i)
        records << record(QStringLiteral("r-%1").arg(i), QStringLiteral("ID_LOCAL_USER"));
    sync(std::nullopt, records, {}, QStringLiteral("ada-push"));

    signIn(QStringLiteral("boss"), 99);
    std::optional<QString> revision;
    QList<std::tuple<qsizetype, bool, int>> rounds;
    do {
        const auto reply = sync(revision, {}, {}, QStringLiteral("boss-pull"));
        ASSERT_TRUE(reply.success);
        rounds << std::tuple(reply.updates.size(), reply.followUpSync, reply.followUpCount);
        revision = reply.revision;
        if (!reply.followUpSync)
            break;
    } while (rounds.size() < 5);
    EXPECT_EQ(rounds,
              (QList<std::tuple<qsizetype, bool, int>>{{500, true, 2}, {500, true, 1}, {200, false, 0}}));
}

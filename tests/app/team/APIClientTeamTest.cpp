#include "app/Classes/model/entities/Project.h"
#include "app/Classes/team/APIClient.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include "TeamClientFixture.h"

#include <QtCore/QJsonDocument>

namespace {

using CreateError = TeamAPITeamCreateResponse::ErrorType;

// The administrator m-1 and the user m-2 of team "Team" (t-1), and a member of another team.
class APIClientTeamTest : public TeamClientFixture {
protected:
    void SetUp() override {
        TeamClientFixture::SetUp();
        server.addAccount(memberJSON("m-1", "Ada", 1, 99), "pw", "Team");
        server.addAccount(memberJSON("m/2?", "Bo"), "pw", "Team");
        server.addAccount(memberJSON("x-1", "Xi", 1, 0, "t-2"), "pw", "Other");
        signIn(QStringLiteral("m-1"), 99);
    }

    std::optional<TeamMember> member(const QString& id) {
        std::optional<std::optional<TeamMember>> result;
        client->fetchTeamMember(id, [&](const std::optional<TeamMember>& m) { result = m; });
        return await(result);
    }
    QList<TeamMember> members() {
        std::optional<QList<TeamMember>> result;
        client->fetchTeamMembers([&](const QList<TeamMember>& list) { result = list; });
        return await(result);
    }
};

TEST_F(APIClientTeamTest, creatingATeamReadsStatusAndErrorApart) {
    struct Case {
        const char* sentence;
        int status;
        const char* body;
        TeamAPITeamCreateResponse response;
    };
    const QList<Case> cases{
        {"a rejected address", 400, R"({"error":"invalid_email"})", {false, CreateError::email}},
        {"a created team", 200, "{}", {true, std::nullopt}},
        {"a 200 that names an error keeps both",
         200,
         R"({"error":"invalid_team_name"})",
         {true, CreateError::teamName}},
        {"an error of no known kind", 400, R"({"error":"too_many"})", {false, std::nullopt}},
        {"an error that is no text", 400, R"({"error":1})", {false, std::nullopt}},
    };
    for (const Case& c : cases) {
        server.script("POST /v1/team", {{c.status, c.body}});
        std::optional<TeamAPITeamCreateResponse> response;
        client->createTeam(QStringLiteral("Ada"), QStringLiteral("ada@example.org"), QStringLiteral("New"),
                           true, [&](const auto& r) { response = r; });
        EXPECT_TRUE(await(response) == c.response) << c.sentence;
    }
    const QJsonObject body = server.requests("POST /v1/team").first().json();
    EXPECT_EQ(body.value("name"), QStringLiteral("Ada"));
    EXPECT_EQ(body.value("email"), QStringLiteral("ada@example.org"));
    EXPECT_EQ(body.value("team_name"), QStringLiteral("New"));
    EXPECT_EQ(body.value("newsletter"), true);
    EXPECT_EQ(body.value("locale"), QStringLiteral("de_DE"));
    EXPECT_EQ(body.value("unique_id").toString().size(), 64);
}

TEST_F(APIClientTeamTest, renamingChangesTheSessionBeforeTheCompletionOnlyOnSuccess) {
    session->setTeamName(QStringLiteral("Team"));
    std::optional<QString> nameAtCompletion;
    client->renameTeam(QStringLiteral("Renamed"), [&](bool ok) {
        EXPECT_TRUE(ok);
        nameAtCompletion = session->teamName();
    });
    EXPECT_EQ(await(nameAtCompletion), QStringLiteral("Renamed"));
    TeamSession stored(UserDefaults(dataHome.filePath(QStringLiteral("defaults.ini"))));
    stored.load();
    EXPECT_EQ(stored.teamName(), QStringLiteral("Renamed")) << "and saved";

    server.script("PUT /v1/team", {{500, "{}"}});
    std::optional<bool> result;
    client->renameTeam(QStringLiteral("Broken"), [&](bool ok) { result = ok; });
    EXPECT_FALSE(await(result));
    EXPECT_EQ(session->teamName(), QStringLiteral("Renamed"));
}

TEST_F(APIClientTeamTest, oneMemberIsFetchedByAnIdThatIsOnePathSegment) {
    const auto me = member(QStringLiteral("me"));
    ASSERT_TRUE(me);
    EXPECT_EQ(me->id(), QStringLiteral("m-1"));
    EXPECT_TRUE(me->isMe());

    const auto other = member(QStringLiteral("m/2?"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->name(), QStringLiteral("Bo"));
    EXPECT_FALSE(other->isMe());
    EXPECT_EQ(server.requests().last().path, "/v1/team/members/m%2F2%3F");

    EXPECT_FALSE(member(QStringLiteral("x-1"))) << "another team's member is not found";
    server.script("GET /v1/team/members/me", {{200, R"({"data":null})"}});
    EXPECT_FALSE(member(QStringLiteral("me")));
}

TEST_F(APIClientTeamTest, theMemberListSkipsMembersThatDoNotDecode) {
    const QList<TeamMember> all = members();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id(), QStringLiteral("m-1"));
    EXPECT_EQ(all[1].id(), QStringLiteral("m/2?"));

    QJsonObject badRole = memberJSON("m-3", "Cy");
    badRole.insert("role", 7);
    const QJsonArray list{memberJSON("m-4", "Dee"), memberJSON("m-5", "Eve"), badRole,
                          memberJSON("m-6", "Fay")};
    server.script("GET /v1/team/members", {{200, QJsonDocument(QJsonObject{{"data", list}}).toJson()},
                                           {200, R"({"data":{"id":"m-4"}})"},
                                           {200, R"({"data":[{"id":"m-4"}, 5]})"}});
    QStringList ids;
    for (const TeamMember& m : members())
        ids << m.id();
    EXPECT_EQ(ids, (QStringList{"m-4", "m-5", "m-6"}));
    EXPECT_TRUE(members().isEmpty()) << "data that is no list";
    EXPECT_TRUE(members().isEmpty()) << "a list holding something other than objects";
}

TEST_F(APIClientTeamTest, anAssignmentSendsOnlyObjectsThatExistHere) {
    ObjectContext* view = model->coreDataCoordinator().viewContext();
    auto* project = createNewEntity<Project>(*view);
    const QString p1 = project->uniqueID();
    server.script("POST /v1/projects/assign", {{200, "{}"}});
    std::optional<bool> result;
    client->assignProjects(
        {{QStringLiteral("m-1"), {p1, QStringLiteral("gone")}}, {QStringLiteral("m-2"), {}}},
        [&](bool ok) { result = ok; });
    EXPECT_TRUE(await(result));
    const QJsonObject body = server.requests("POST /v1/projects/assign").first().json();
    EXPECT_EQ(body,
              (QJsonObject{{"members", QJsonArray{QJsonObject{{"id", "m-1"}, {"projects", QJsonArray{p1}}},
                                                  QJsonObject{{"id", "m-2"}, {"projects", QJsonArray()}}}}}));
}

} // namespace

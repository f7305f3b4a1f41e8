#include "app/Classes/settings/HistoricWorkingTime.h"
#include "app/Classes/team/APIClient.h"

#include "TeamClientFixture.h"

#include <QtCore/QJsonDocument>

namespace {

using Success = TeamAPITeamUpdateResponse::SuccessType;
using Error = TeamAPITeamUpdateResponse::ErrorType;
using Status = TeamAPILoginResponse::Status;

class APIClientAccountTest : public TeamClientFixture {
protected:
    void SetUp() override {
        TeamClientFixture::SetUp();
        server.addAccount(memberJSON("m-1", "Ada", 1, 99), "pw", "Team");
        signIn(QStringLiteral("m-1"), 99);
    }

    TeamAPITeamUpdateResponse update(const APIClient::UserChanges& changes) {
        std::optional<TeamAPITeamUpdateResponse> response;
        client->updateUser(changes, [&](const auto& r) { response = r; });
        return await(response);
    }
};

struct MemberReplyCase {
    const char* sentence;
    bool creating;
    int status;
    const char* body;
    TeamAPITeamUpdateResponse response;
};

void PrintTo(const MemberReplyCase& c, std::ostream* os) {
    *os << c.sentence;
}

class MemberReplies : public APIClientAccountTest, public ::testing::WithParamInterface<MemberReplyCase> {};

TEST_P(MemberReplies, createAndUpdateReduceTheReplyToWhatTheServerDidOrWhyNot) {
    const MemberReplyCase& c = GetParam();
    std::optional<TeamAPITeamUpdateResponse> response;
    if (c.creating) {
        server.script("POST /v1/user", {{c.status, c.body}});
        client->createUser(QStringLiteral("Bo"), QStringLiteral("bo@example.org"), false,
                           [&](const auto& r) { response = r; });
    } else {
        server.script("PUT /v1/user", {{c.status, c.body}});
        client->updateUser({.id = QStringLiteral("m-2")}, [&](const auto& r) { response = r; });
    }
    EXPECT_TRUE(await(response) == c.response);
}

INSTANTIATE_TEST_SUITE_P(
    TheMemberReplies, MemberReplies,
    ::testing::Values(
        MemberReplyCase{"created, whatever the body says",
                        true,
                        200,
                        R"({"action":"updated"})",
                        {Success::created, std::nullopt}},
        MemberReplyCase{"a known refusal of a new member",
                        true,
                        400,
                        R"({"error":"duplicate_email"})",
                        {std::nullopt, Error::duplicateEmail}},
        MemberReplyCase{"a refusal naming no known reason",
                        true,
                        400,
                        R"({"error":"too_long"})",
                        {std::nullopt, Error::unknown}},
        MemberReplyCase{"a change that sent a mail",
                        false,
                        200,
                        R"({"action":"change_mail_sent"})",
                        {Success::changeEmailSent, std::nullopt}},
        MemberReplyCase{"a change without a body", false, 200, "", {Success::updated, std::nullopt}},
        MemberReplyCase{"a refusal without a body", false, 400, "", {std::nullopt, Error::unknown}},
        MemberReplyCase{"a 403 is neither", false, 403, R"({"error":"not_allowed"})", {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(APIClientAccountTest, anUpdateSendsTheIdAndOnlyTheGivenChanges) {
    server.script("PUT /v1/user", {{200, "{}"}, {200, "{}"}, {200, "{}"}});
    update({.id = QStringLiteral("m-2"), .activated = TeamMember::ActiveState::disabled});
    const HistoricWorkingTime period{QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC),
                                     QDateTime(QDate(2023, 6, 30), QTime(0, 0), Qt::UTC),
                                     QStringLiteral("0,3600,3600,3600,3600,3600,0")};
    update({QStringLiteral("m-2"), QStringLiteral("Bo"), QStringLiteral("bo@example.org"),
            QStringLiteral("secret"), true, TeamMember::ActiveState::active, QStringLiteral("0,1,2,3,4,5,6"),
            QList{period}});
    update({.id = QStringLiteral("m-2"), .isAdmin = false});

    const auto sent = server.requests("PUT /v1/user");
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].json(), (QJsonObject{{"id", "m-2"}, {"activated", -1}}));
    const QJsonObject full = sent[1].json();
    EXPECT_EQ(full.keys(), (QStringList{"activated", "email", "historic_working_times", "id", "name",
                                        "password", "role", "working_times"}));
    EXPECT_EQ(full.value("role"), 99);
    EXPECT_EQ(full.value("activated"), 1);
    EXPECT_EQ(HistoricWorkingTime::decodeStored(full.value("historic_working_times").toString()),
              QList{period});
    EXPECT_EQ(QJsonDocument::fromJson(
                  QByteArray::fromBase64(full.value("historic_working_times").toString().toLatin1()))
                  .array()
                  .first()
                  .toObject()
                  .value("from"),
              QStringLiteral("2023-01-01 00:00:00"));
    EXPECT_EQ(sent[2].json(), (QJsonObject{{"id", "m-2"}, {"role", 0}}));
}

TEST_F(APIClientAccountTest, deleteResendAndDeviceTokenSayOnlyWhetherTheServerAnswered200) {
    server.script("DELETE /v1/user", {{200, "{}"}, {404, "{}"}});
    server.script("POST /v1/resend_activation", {{200, "{}"}, {500, "{}"}});
    server.script("PUT /v1/device_token", {{200, "{}"}, {200, "{}"}});
    QList<bool> results;
    auto note = [&](bool ok) { results << ok; };
    client->deleteUser(QStringLiteral("m-2"), note);
    client->deleteUser(QStringLiteral("m-3"), note);
    client->resendActivation(QStringLiteral("bo@example.org"), QStringLiteral("t-1"), note);
    client->resendActivation(QStringLiteral("bo@example.org"), std::nullopt, note);
    client->registerDeviceToken(QStringLiteral("0a1b"), note);
    client->registerDeviceToken(QStringLiteral("ff00"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests("PUT /v1/device_token").size() == 2; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return results.size() == 5; }));
    EXPECT_EQ(results, (QList<bool>{true, false, true, false, true}));

    const auto deletions = server.requests("DELETE /v1/user");
    EXPECT_EQ(deletions[0].json(), (QJsonObject{{"id", "m-2"}}))
        << "the id travels in the body, not the path";
    const auto resends = server.requests("POST /v1/resend_activation");
    EXPECT_EQ(resends[0].json(), (QJsonObject{{"email", "bo@example.org"}, {"team_id", "t-1"}}));
    EXPECT_EQ(resends[1].json(), (QJsonObject{{"email", "bo@example.org"}}));
    EXPECT_EQ(server.requests("PUT /v1/device_token")[0].json(),
              (QJsonObject{{"device_token", "0a1b"}, {"type", 0}}));
}

TEST_F(APIClientAccountTest, thePasswordReminderListsTheTeamsOfARefusalAndAnnouncesNoRefusal) {
    struct Case {
        const char* sentence;
        int status;
        const char* body;
        TeamAPILoginResponse::Result result;
    };
    const QList<Case> cases{
        {"a sent reminder", 200, "{}", {Status::success, {}}},
        {"an address in two teams",
         401,
         R"({"teams":[{"team_id":"t-1","team_name":"A"},{"team_id":"t-2","team_name":"B"}]})",
         {Status::multipleTeams, {{"t-1", "A"}, {"t-2", "B"}}}},
        {"a refusal without teams", 401, R"({"error":"unknown_email"})", {Status::invalid, {}}},
        {"another status", 404, R"({"teams":[]})", {Status::invalid, {}}},
    };
    // Asked from the sign-in form, so without tokens.
    client->oauth2Handler().updateCredentials(std::nullopt, std::nullopt);
    for (const Case& c : cases) {
        server.script("POST /v1/pw_reminder", {{c.status, c.body}});
        std::optional<TeamAPILoginResponse::Result> result;
        client->requestPasswordReminder(QStringLiteral("ada@example.org"), std::nullopt,
                                        [&](const auto& r) { result = r; });
        EXPECT_TRUE(await(result) == c.result) << c.sentence;
    }
    EXPECT_EQ(journal, QStringList{"500:Response status code was unacceptable: 404."});
    EXPECT_TRUE(session->member()) << "a refused reminder leaves the session alone";
}

} // namespace

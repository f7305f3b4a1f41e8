#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/LockedKeychainStore.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "TeamClientFixture.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QUrlQuery>

namespace {

using Status = TeamAPILoginResponse::Status;
using Team = TeamAPILoginResponse::Team;

// Members of two teams: Ada in both, Bob disabled, Cy not yet activated, Dee active.
class APIClientLoginTest : public TeamClientFixture {
protected:
    void SetUp() override {
        TeamClientFixture::SetUp();
        for (auto [id, role, team, teamName] :
             {std::tuple("ada-1", 99, "t-1", "Alpha"), std::tuple("ada-2", 0, "t-2", "Beta")}) {
            QJsonObject ada = memberJSON(id, "Ada", 1, role, team);
            ada.insert("email", "ada@example.org");
            server.addAccount(ada, "pw", teamName);
        }
        server.addAccount(memberJSON("bob", "Bob", -1), "pw", "Alpha");
        server.addAccount(memberJSON("cy", "Cy", 0), "pw", "Alpha");
        server.addAccount(memberJSON("dee", "Dee", 1), "pw", "Alpha");
    }

    TeamAPILoginResponse::Result login(const QString& email,
                                       const std::optional<QString>& teamID = std::nullopt) {
        std::optional<TeamAPILoginResponse::Result> result;
        client->login(email, QStringLiteral("pw"), teamID, [&](const auto& r) { result = r; });
        return await(result);
    }
};

struct LoginCase {
    const char* sentence;
    const char* email;
    const char* teamID;
    TeamAPILoginResponse::Result result;
    const char* memberID; // signed in afterwards, or empty
};

void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.sentence;
}

class LoginReplies : public APIClientLoginTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginReplies, thePasswordLoginReadsTheServersAnswer) {
    const LoginCase& c = GetParam();
    const auto result = login(QString::fromLatin1(c.email) + QStringLiteral("@example.org"),
                              c.teamID ? std::optional(QString::fromLatin1(c.teamID)) : std::nullopt);
    EXPECT_TRUE(result == c.result);
    EXPECT_EQ(result.teams.size(), c.result.teams.size());
    const bool signedIn = *c.memberID != 0;
    ASSERT_EQ(session->member().has_value(), signedIn);
    EXPECT_EQ(client->oauth2Handler().hasTokens(), signedIn);
    EXPECT_EQ(journal, signedIn ? QStringList{"1000:"} : QStringList{})
        << "a refused login announces nothing";
    if (signedIn) {
        EXPECT_EQ(session->member()->id().toStdString(), c.memberID);
        EXPECT_EQ(session->teamName(), QStringLiteral("Alpha"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    TheLoginReplies, LoginReplies,
    ::testing::Values(
        LoginCase{"an active member is signed in", "dee", nullptr, {Status::success, {}}, "dee"},
        LoginCase{"a disabled member is told so", "bob", nullptr, {Status::disabled, {}}, ""},
        LoginCase{"a member who has not activated is told so", "cy", nullptr, {Status::notActivated, {}}, ""},
        LoginCase{"an account in two teams lists them in order",
                  "ada",
                  nullptr,
                  {Status::multipleTeams, {{"t-1", "Alpha"}, {"t-2", "Beta"}}},
                  ""},
        LoginCase{"choosing one of them signs in to it", "ada", "t-1", {Status::success, {}}, "ada-1"},
        LoginCase{"an unknown e-mail address is invalid", "nobody", nullptr, {Status::invalid, {}}, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct ScriptedLoginCase {
    const char* sentence;
    int status;
    const char* body;
    TeamAPILoginResponse::Result result;
    QStringList journal;
};

void PrintTo(const ScriptedLoginCase& c, std::ostream* os) {
    *os << c.sentence;
}

class UnusualLoginReplies : public APIClientLoginTest,
                            public ::testing::WithParamInterface<ScriptedLoginCase> {};

TEST_P(UnusualLoginReplies, anythingButACompleteTokenReplyLeavesTheProgramSignedOut) {
    const ScriptedLoginCase& c = GetParam();
    server.script("POST /v1/login", {{c.status, c.body}});
    EXPECT_TRUE(login(QStringLiteral("dee@example.org")) == c.result);
    EXPECT_FALSE(session->member());
    EXPECT_FALSE(client->oauth2Handler().hasTokens());
    EXPECT_EQ(journal, c.journal);
}

INSTANTIATE_TEST_SUITE_P(
    ScriptedLoginReplies, UnusualLoginReplies,
    ::testing::Values(
        ScriptedLoginCase{"a token reply without the team name",
                          200,
                          R"({"access_token":"a","refresh_token":"r","user_id":"dee"})",
                          {Status::invalid, {}},
                          {}},
        ScriptedLoginCase{"a refusal with a team lacking its name lists no team",
                          401,
                          R"({"error":"x","teams":[{"team_id":"t-9"}]})",
                          {Status::multipleTeams, {}},
                          {}},
        ScriptedLoginCase{"a refusal with teams of another shape is read without them",
                          401,
                          R"({"error":"disabled","teams":[{"team_id":"t-9","team_name":5}]})",
                          {Status::disabled, {}},
                          {}},
        ScriptedLoginCase{
            "an unknown error is invalid", 401, R"({"error":"locked"})", {Status::invalid, {}}, {}},
        ScriptedLoginCase{"a refusal without body is invalid", 401, "", {Status::invalid, {}}, {}},
        ScriptedLoginCase{"a server error is invalid and announced",
                          500,
                          "oops",
                          {Status::invalid, {}},
                          {"500:Response status code was unacceptable: 500."}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(APIClientLoginTest, theLoginSendsThePasswordGrantWithTheClientCredentials) {
    signIn(QStringLiteral("dee"));
    login(QStringLiteral("ada@example.org"), QStringLiteral("t-2"));
    const auto sent = server.requests("POST /v1/login");
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = sent.first().json();
    EXPECT_EQ(body.value("username"), QStringLiteral("ada@example.org"));
    EXPECT_EQ(body.value("password"), QStringLiteral("pw"));
    EXPECT_EQ(body.value("grant_type"), QStringLiteral("password"));
    EXPECT_EQ(body.value("team_id"), QStringLiteral("t-2"));
    EXPECT_EQ(body.value("unique_id").toString().size(), 64);
    EXPECT_EQ(sent.first().header("Authorization"), "Basic dmVsdDNfY2xpZW50Og==")
        << "the earlier session was ended first";
    EXPECT_EQ(session->teamName(), QStringLiteral("Beta"));
    EXPECT_EQ(journal, QStringList{"1000:"}) << "the silent sign-out announces no logout";
}

TEST_F(APIClientLoginTest, aMemberThatCannotBeFetchedLeavesTheTokensButNoSession) {
    server.script("GET /v1/team/members/dee", {{200, R"({"data":{"id":"dee"}})"}});
    EXPECT_TRUE(login(QStringLiteral("dee@example.org")) ==
                (TeamAPILoginResponse::Result{Status::invalid, {}}));
    EXPECT_TRUE(client->oauth2Handler().hasTokens());
    EXPECT_FALSE(session->member());
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(APIClientLoginTest, loggingOutClearsEverythingInOrderAndAnnouncesItLast) {
    signIn(QStringLiteral("ada-1"), 99);
    session->setTeamName(QStringLiteral("Alpha"));
    session->save();
    model->localPreferences().setAdminViewMode(AdminViewMode::assigned);
    TeamMembersModel members(client.get(), session.get());
    members.setMembers({*session->member()});
    members.setLastRefreshDate(QDateTime::currentDateTimeUtc());
    ModelEnvironment::setMembersModel(&members);

    QStringList order;
    auto note = [&order](const char* name) {
        return [&order, name](EventProtocol*, const QVariant&) { order << QString::fromLatin1(name); };
    };
    session->addObserver(&observer, note("teamNameChanged"), TeamSession::Event::teamNameChanged);
    session->addObserver(&observer, note("memberChanged"), TeamSession::Event::memberChanged);
    model->addObserver(&observer, note("preferencesChanged"), DataModel::Event::preferencesChanged);
    client->addObserver(&observer, note("logout"), Change::logout);
    client->addObserver(&observer, note("noInternet"), Change::noInternet);
    server.script("POST /v1/sync", {{200, "{}", 2000}});
    std::optional<int> syncStatus;
    client->requestServer(QStringLiteral("v1/sync"), APIClient::HTTPMethod::POST, QJsonObject{}, {},
                          [&](int status, const std::optional<QJsonObject>&) { syncStatus = status; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !server.requests("POST /v1/sync").isEmpty(); }));

    client->logout(false);
    EXPECT_EQ(order, (QStringList{"teamNameChanged", "memberChanged", "preferencesChanged", "logout"}));
    EXPECT_FALSE(client->oauth2Handler().hasTokens());
    EXPECT_FALSE(LockedKeychainStore(QStringLiteral("example.velt.Velt3.")).getData(QStringLiteral("Team")));
    EXPECT_FALSE(
        UserDefaults(dataHome.filePath(QStringLiteral("defaults.ini"))).contains(QStringLiteral("member")));
    EXPECT_TRUE(members.members().isEmpty());
    EXPECT_FALSE(members.lastRefreshDate().isValid());
    EXPECT_EQ(model->localPreferences().adminViewMode(), AdminViewMode::all);

    EXPECT_EQ(await(syncStatus), -1001) << "the request in flight ends without a reply";
    EXPECT_EQ(order.last(), QStringLiteral("noInternet"));
    ModelEnvironment::setMembersModel(nullptr);
}

class CodeLoginTest : public APIClientLoginTest {
protected:
    // The browser half: the member signs in on the server's page, which sends back a code.
    std::pair<QString, QString> codeAndState(const QUrl& address, const QString& memberID) {
        const QUrlQuery query(address);
        EXPECT_EQ(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
        EXPECT_EQ(query.queryItemValue("redirect_uri"), QStringLiteral("velt://login"));
        EXPECT_EQ(query.queryItemValue("client_id"), QStringLiteral("velt3_client"));
        return {server.authorize(memberID, query.queryItemValue("code_challenge")),
                query.queryItemValue("state")};
    }
};

TEST_F(CodeLoginTest, aSignInBegunHereCompletesWithItsCodeAndVerifier) {
    const QUrl address = client->beginAuthorizationCodeLogin();
    EXPECT_TRUE(address.toString().startsWith(server.baseURL() + QStringLiteral("v1/authorize?")));
    const auto [code, state] = codeAndState(address, QStringLiteral("dee"));
    ASSERT_TRUE(client->login(code, state));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return journal.contains("1000:"); }));

    EXPECT_EQ(session->member()->id(), QStringLiteral("dee"));
    EXPECT_EQ(session->teamName(), QString()) << "empty, not absent, until the first sync names the team";
    EXPECT_TRUE(session->teamName().has_value());
    const QJsonObject grant = server.requests("POST /v1/access_token").first().json();
    EXPECT_EQ(grant.value("code"), code);
    EXPECT_EQ(grant.value("grant_type"), QStringLiteral("authorization_code"));
    EXPECT_EQ(grant.value("redirect_uri"), QStringLiteral("velt://login"));
    EXPECT_EQ(grant.value("unique_id").toString().size(), 64);
    EXPECT_EQ(QCryptographicHash::hash(grant.value("code_verifier").toString().toLatin1(),
                                       QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
              QUrlQuery(address).queryItemValue("code_challenge").toLatin1());
    EXPECT_EQ(server.requests("GET /v1/team/members/me").size(), 1);

    EXPECT_FALSE(client->login(code, state)) << "a callback is used once";
}

TEST_F(CodeLoginTest, aCallbackThatDoesNotReturnTheStateOfASignInBegunHereIsRefused) {
    const auto [attackerCode, attackerState] = codeAndState(client->beginAuthorizationCodeLogin(), "bob");
    makeClient();
    EXPECT_FALSE(client->login(attackerCode, attackerState)) << "no sign-in was begun by this program";

    const auto [code, state] = codeAndState(client->beginAuthorizationCodeLogin(), "dee");
    EXPECT_FALSE(client->login(attackerCode, attackerState)) << "the state of another sign-in";
    EXPECT_FALSE(client->login(code, QString())) << "no state";
    EXPECT_FALSE(client->login(code, state.left(state.size() - 1) + QLatin1Char('x')));
    TestSupport::spinFor(100);
    EXPECT_TRUE(server.requests("POST /v1/access_token").isEmpty());
    EXPECT_FALSE(session->member());

    ASSERT_TRUE(client->login(code, state)) << "the genuine callback still completes";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return session->member().has_value(); }));
    EXPECT_EQ(session->member()->id(), QStringLiteral("dee"));
}

TEST_F(CodeLoginTest, aRefusedCodeAnnouncesAuthAndSignsNobodyIn) {
    const auto [code, state] = codeAndState(client->beginAuthorizationCodeLogin(), "dee");
    server.script("POST /v1/access_token", {{401, R"({"error_description":"Code expired"})"}});
    ASSERT_TRUE(client->login(code, state));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !journal.isEmpty(); }));
    EXPECT_EQ(journal, QStringList{"401:401, Code expired"});
    EXPECT_FALSE(session->member());
    EXPECT_FALSE(client->oauth2Handler().hasTokens());
}

} // namespace

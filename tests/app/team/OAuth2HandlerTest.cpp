#include "app/Classes/team/OAuth2Handler.h"

#include "app/Classes/team/LockedKeychainStore.h"
#include "Plinth/Clock.h"
#include "Plinth/ErrorLogCapture.h"

#include "TeamClientFixture.h"

#include <QtCore/QJsonDocument>

namespace {

// The administrator m-1 of team t-1, signed in with a token pair the server gave.
class OAuth2HandlerTest : public TeamClientFixture {
protected:
    void SetUp() override {
        TeamClientFixture::SetUp();
        server.addAccount(memberJSON("m-1", "Ada", 1, 99), "pw", "Team");
    }

    // The token item as the keychain holds it; empty when there is none.
    QJsonObject storedTokens() {
        const auto data = keychain.getData(QStringLiteral("Team"));
        return data ? QJsonDocument::fromJson(*data).object() : QJsonObject();
    }
    QList<QByteArray> authorizations(const QByteArray& methodAndPath) const {
        QList<QByteArray> list;
        for (const auto& r : server.requests(methodAndPath))
            list << r.header("Authorization");
        return list;
    }

    LockedKeychainStore keychain{QStringLiteral("example.velt.Velt3.")};
};

} // namespace

TEST_F(OAuth2HandlerTest, tokensLiveInTheKeychainItemAndAreReadAfterARestart) {
    signIn(QStringLiteral("m-1"));
    const QString access = *client->oauth2Handler().accessToken();
    EXPECT_EQ(storedTokens(), (QJsonObject{{"accessToken", access},
                                           {"refreshToken", *client->oauth2Handler().refreshToken()}}));

    makeClient();
    EXPECT_FALSE(client->oauth2Handler().hasTokens()) << "read only when the first request goes out";
    EXPECT_EQ(request(QStringLiteral("v1/team/members"), APIClient::HTTPMethod::GET).first, 200);
    EXPECT_EQ(authorizations("GET /v1/team/members"), QList<QByteArray>{"Bearer " + access.toUtf8()});

    client->oauth2Handler().updateCredentials(QStringLiteral("only-access"), std::nullopt);
    EXPECT_EQ(storedTokens(), (QJsonObject{{"accessToken", "only-access"}}));
    client->oauth2Handler().updateCredentials(std::nullopt, std::nullopt);
    EXPECT_FALSE(keychain.getData(QStringLiteral("Team")));
    makeClient();
    request(QStringLiteral("v1/team/members"), APIClient::HTTPMethod::GET);
    EXPECT_EQ(authorizations("GET /v1/team/members").last(), "Basic dmVsdDNfY2xpZW50Og==");
}

TEST_F(OAuth2HandlerTest, anItemWithOnlyARefreshTokenSendsTheClientCredentialsAndRefreshesOnTheFirstRefusal) {
    const auto tokens = server.grantTokens(QStringLiteral("m-1"));
    keychain.set(QJsonDocument(QJsonObject{{"refreshToken", tokens.second}}).toJson(),
                 QStringLiteral("Team"));
    const auto [status, reply] = request(QStringLiteral("v1/team/members/me"), APIClient::HTTPMethod::GET);
    EXPECT_EQ(status, 200);
    const auto sent = authorizations("GET /v1/team/members/me");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], "Basic dmVsdDNfY2xpZW50Og==");
    EXPECT_EQ(sent[1], "Bearer " + client->oauth2Handler().accessToken()->toUtf8());
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(OAuth2HandlerTest, threeRequestsRefusedTogetherShareOneRefreshAndAreAllSentAgain) {
    signIn(QStringLiteral("m-1"), 99);
    const QString oldRefresh = *client->oauth2Handler().refreshToken();
    server.expireAccessTokens();
    server.holdRefreshUntilRefusals(3);
    QList<int> statuses;
    for (const char* endPoint : {"v1/team/members", "v1/team/members/me", "v1/sync"}) {
        client->requestServer(QString::fromLatin1(endPoint),
                              QByteArray(endPoint) == "v1/sync" ? APIClient::HTTPMethod::POST
                                                                : APIClient::HTTPMethod::GET,
                              QByteArray(endPoint) == "v1/sync" ? std::optional(QJsonObject{}) : std::nullopt,
                              {}, [&](int status, const std::optional<QJsonObject>&) { statuses << status; });
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return statuses.size() == 3; }, 20000));
    EXPECT_EQ(statuses, (QList<int>{200, 200, 200}));

    const auto refreshes = server.requests("POST /v1/refresh_token");
    ASSERT_EQ(refreshes.size(), 1);
    const auto& refresh = refreshes.first();
    EXPECT_EQ(refresh.json(), (QJsonObject{{"refresh_token", oldRefresh}, {"grant_type", "refresh_token"}}));
    EXPECT_EQ(refresh.header("Authorization"), "Basic dmVsdDNfY2xpZW50Og==");
    EXPECT_EQ(refresh.header("Content-Type"), "application/json");
    EXPECT_EQ(refresh.header("Accept-Language"), "de");
    EXPECT_TRUE(refresh.header("User-Agent").startsWith("Velt 3/3.2.1/+0"));

    const QByteArray renewed = "Bearer " + client->oauth2Handler().accessToken()->toUtf8();
    QList<QByteArray> retried;
    for (const auto& r : server.requests())
        if (r.path != "/v1/refresh_token" && r.header("Authorization") == renewed)
            retried << r.path;
    EXPECT_EQ(retried.size(), 3) << "each refused request went out once more with the new token";
    EXPECT_EQ(storedTokens().value("accessToken").toString(), *client->oauth2Handler().accessToken());
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(OAuth2HandlerTest, aRefusedRefreshDeletesTheTokensAndEndsTheSession) {
    signIn(QStringLiteral("m-1"));
    server.expireAccessTokens();
    server.script("POST /v1/refresh_token", {{400, R"({"error":"invalid_grant"})"}});
    const auto [status, reply] = request(QStringLiteral("v1/team/members"), APIClient::HTTPMethod::GET);
    EXPECT_EQ(status, 401);
    EXPECT_FALSE(client->oauth2Handler().hasTokens());
    EXPECT_FALSE(keychain.getData(QStringLiteral("Team")));
    const auto sent = authorizations("GET /v1/team/members");
    ASSERT_EQ(sent.size(), 2) << "sent once more, with the client credentials";
    EXPECT_EQ(sent[1], "Basic dmVsdDNfY2xpZW50Og==");
    EXPECT_FALSE(session->member());
    EXPECT_EQ(journal, (QStringList{"999:", "401:401, The access token is invalid"}));
}

TEST_F(OAuth2HandlerTest, aRefreshWithoutVerdictKeepsTheTokensAndTheSession) {
    signIn(QStringLiteral("m-1"));
    const auto before = storedTokens();
    server.expireAccessTokens();
    server.script("POST /v1/refresh_token", {{503, R"({"error":"busy"})"}});
    const auto [status, reply] = request(QStringLiteral("v1/team/members"), APIClient::HTTPMethod::GET);
    EXPECT_EQ(status, 401);
    EXPECT_EQ(storedTokens(), before);
    EXPECT_EQ(*client->oauth2Handler().accessToken(), before.value("accessToken").toString());
    EXPECT_EQ(server.requests("GET /v1/team/members").size(), 1) << "no retry";
    EXPECT_TRUE(session->member());
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(OAuth2HandlerTest, aRequestRefusedAgainAfterARefreshIsNotRefreshedTwice) {
    signIn(QStringLiteral("m-1"));
    server.script("GET /v1/team/members", {{401, "{}"}, {401, "{}"}, {401, "{}"}});
    const auto [status, reply] = request(QStringLiteral("v1/team/members"), APIClient::HTTPMethod::GET);
    EXPECT_EQ(status, 401);
    EXPECT_EQ(server.requests("POST /v1/refresh_token").size(), 1);
    EXPECT_EQ(server.requests("GET /v1/team/members").size(), 2);
    EXPECT_TRUE(client->oauth2Handler().hasTokens());
    EXPECT_TRUE(journal.isEmpty()) << "with tokens held the session goes on";
}

// The refresh goes over a connection of its own, which a sign-out does not cancel: its
// tokens belong to the session that ended.
TEST_F(OAuth2HandlerTest, aRefreshThatAnswersAfterASignOutLeavesTheTokensGone) {
    ErrorLogCapture log;
    signIn(QStringLiteral("m-1"));
    server.expireAccessTokens();
    server.script("POST /v1/refresh_token",
                  {{200, R"({"access_token":"access-late","refresh_token":"refresh-late"})", 1000}});
    client->requestServer(QStringLiteral("v1/team/members"), APIClient::HTTPMethod::GET, std::nullopt, {},
                          [](int, const std::optional<QJsonObject>&) {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !server.requests("POST /v1/refresh_token").isEmpty(); }));
    client->logout(false);
    ASSERT_FALSE(client->oauth2Handler().hasTokens());

    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !log.entries().filter(QStringLiteral("statusCode: 200 callSuccess: true")).isEmpty(); },
        20000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(client->oauth2Handler().hasTokens());
    EXPECT_FALSE(keychain.getData(QStringLiteral("Team")));
}

TEST_F(OAuth2HandlerTest, theUserAgentNamesVersionAndOffsetAndTheLanguageIsTheLocalesAlone) {
    struct Case {
        const char* sentence;
        const char* version;
        const char* zone;
        QDate date;
        const char* userAgent;
    };
    const QList<Case> cases{
        {"Berlin in winter", "3.2.1", "Europe/Berlin", QDate(2024, 1, 10), "Velt 3/3.2.1/+0100"},
        {"Berlin in summer", "3.2.1", "Europe/Berlin", QDate(2024, 7, 10), "Velt 3/3.2.1/+0200"},
        {"no version", "", "America/New_York", QDate(2024, 1, 10), "Velt 3/0.0.0/-0500"},
        {"half-hour zone", "3", "Asia/Kolkata", QDate(2024, 1, 10), "Velt 3/3/+0530"},
    };
    for (const Case& c : cases) {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(c.version));
        TestSupport::TimeZoneGuard zone(c.zone);
        Clock::setNowForTesting(QDateTime(c.date, QTime(12, 0), Qt::UTC));
        EXPECT_EQ(OAuth2Handler::userAgent().toStdString(), c.userAgent) << c.sentence;
    }
    Clock::setNowForTesting({});

    const QList<std::pair<QLocale, QByteArray>> languages{
        {QLocale(QLocale::German, QLocale::Switzerland), "de"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "en"},
        {QLocale::c(), "en"},
    };
    for (const auto& [locale, language] : languages) {
        TestSupport::LocaleGuard guard(locale);
        EXPECT_EQ(OAuth2Handler::acceptLanguage(), language) << locale.name().toStdString();
    }
}

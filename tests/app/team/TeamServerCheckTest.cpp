#include "app/Classes/team/TeamServerCheck.h"

#include "support/TestSupport.h"
#include "team/TestTeamServer.h"
#include "web/WebServers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Outcome = TeamServerCheck::Outcome;

std::optional<TeamServerCheck::Result> checked(const QString& endpointURL) {
    TeamServerCheck check;
    std::optional<TeamServerCheck::Result> result;
    check.check(endpointURL, [&](const TeamServerCheck::Result& answer) { result = answer; });
    TestSupport::waitUntil([&] { return result.has_value(); }, 20000);
    return result;
}

} // namespace

TEST(TeamServerCheck, aTeamServerIsTheOneThatRefusesAnEmptyRefreshInItsOwnWords) {
    TestTeamServer server;
    const auto result = checked(server.baseURL());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::teamServer);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1) << "one question, and no sign-in";
    EXPECT_EQ(seen.first().path, QByteArray("/v1/refresh_token"));
    EXPECT_EQ(seen.first().json().value("refresh_token").toString(), QString());
}

TEST(TeamServerCheck, aPlainWebServerIsNoTeamServerWhateverItAnswers) {
    struct Case {
        int status;
        QByteArray body;
        QByteArray contentType;
    };
    const Case cases[] = {
        {404, "<html><body>Not Found</body></html>", "text/html"},
        {200, "<html><body>It works!</body></html>", "text/html"},
        {401, "<html><body>Authorization Required</body></html>", "text/html"},
        {400, "Bad Request", "text/plain"},
        {200, R"({"couchdb":"Welcome"})", "application/json"},
    };
    PlainWebServer server;
    for (const Case& c : cases) {
        server.setReply(c.status, c.body, c.contentType);
        const auto result = checked(server.baseURL());
        ASSERT_TRUE(result) << c.body.toStdString();
        EXPECT_EQ(result->outcome, Outcome::notTeamServer) << c.body.toStdString();
        EXPECT_EQ(result->detail, QString::number(c.status));
    }
}

TEST(TeamServerCheck, aStoppedServerIsNotReachableAndSaysWhy) {
    QString address;
    {
        PlainWebServer stopped;
        address = stopped.baseURL();
    }
    const auto result = checked(address);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::notReachable);
    EXPECT_TRUE(result->detail.contains(QStringLiteral("refused"), Qt::CaseInsensitive))
        << result->detail.toStdString();
}

TEST(TeamServerCheck, anUntrustedCertificateIsNamedWithWhatIsWrongWithIt) {
    SelfSignedServer server;
    const auto result = checked(server.baseURL());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::untrustedCertificate);
    EXPECT_TRUE(result->detail.contains(QStringLiteral("couch.velt.test"))) << result->detail.toStdString();
    EXPECT_TRUE(result->detail.contains(QStringLiteral("self-signed"), Qt::CaseInsensitive))
        << result->detail.toStdString();
}

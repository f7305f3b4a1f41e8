#include "platform/clouddb/CloudServerCheck.h"

#include "clouddb/TestCloudServer.h"
#include "TestSupport.h"
#include "web/WebServers.h"

#include <gtest/gtest.h>

namespace {

using Problem = CloudServerCheck::Problem;

CloudServerCheck::Result checked(const QString& address, const QString& user, const QString& password) {
    std::optional<CloudServerCheck::Result> result;
    CloudServerCheck::check({QUrl(address), user, password, {}},
                            [&](CloudServerCheck::Result answer) { result = std::move(answer); });
    if (TestSupport::waitUntil([&] { return result.has_value(); }, 30000))
        return *result;
    ADD_FAILURE() << "no answer";
    CloudServerCheck::Result none;
    none.problem = Problem::notReachable;
    return none;
}

QString local(int port, const char* scheme = "http") {
    return QStringLiteral("%1://127.0.0.1:%2/").arg(QLatin1String(scheme)).arg(port);
}

} // namespace

// The server of the test's own with a user "anna" who is no administrator.
class CloudServerCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
        ASSERT_EQ(server.addUser(QStringLiteral("anna"), QStringLiteral("anna-pa55")), 201);
    }

    TestCloudServer server;
};

TEST_F(CloudServerCheckTest, aCouchDBServerPassesOnlyWithTheUsersOwnPassword) {
    const struct {
        const char* sentence;
        const char* user;
        const char* password;
        Problem problem;
    } cases[] = {
        {"the user and her password", "anna", "anna-pa55", Problem::none},
        {"a wrong password", "anna", "anna-pa56", Problem::wrongCredentials},
        {"a user the server does not know", "bert", "anna-pa55", Problem::wrongCredentials},
        {"no user at all", "", "", Problem::wrongCredentials},
    };
    for (const auto& c : cases) {
        const CloudServerCheck::Result result =
            checked(local(server.port()), QLatin1String(c.user), QLatin1String(c.password));
        EXPECT_EQ(result.problem, c.problem) << c.sentence << ": " << result.detail.toStdString();
    }
}

TEST_F(CloudServerCheckTest, whatAnswersInsteadOfACouchDBServerIsToldApart) {
    PlainWebServer web;
    SelfSignedServer tls;
    const int stopped = TestCloudServer::freePort();
    const struct {
        const char* sentence;
        QString address;
        Problem problem;
        const char* detail;
    } cases[] = {
        {"nothing listens", local(stopped), Problem::notReachable, "refused"},
        {"a plain web server", local(web.port()), Problem::notCouchDB, "HTTP 404, text/html"},
        {"a certificate nobody trusts", local(tls.port(), "https"), Problem::untrustedCertificate,
         "self-signed"},
    };
    for (const auto& c : cases) {
        const CloudServerCheck::Result result =
            checked(c.address, QStringLiteral("anna"), QStringLiteral("anna-pa55"));
        EXPECT_EQ(result.problem, c.problem) << c.sentence << ": " << result.detail.toStdString();
        EXPECT_TRUE(result.detail.contains(QLatin1String(c.detail), Qt::CaseInsensitive))
            << c.sentence << ": " << result.detail.toStdString();
    }
    // The certificate told of is the one the server showed.
    const CloudServerCheck::Result refused =
        checked(local(tls.port(), "https"), QStringLiteral("anna"), QStringLiteral("anna-pa55"));
    EXPECT_EQ(refused.certificate, tls.certificate());
}

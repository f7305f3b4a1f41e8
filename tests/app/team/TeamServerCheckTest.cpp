#include "app/Classes/team/TeamServerCheck.h"

#include "support/TestSupport.h"
#include "team/PlainWebServer.h"
#include "team/TestTeamServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <optional>
#include <thread>

namespace {

using Outcome = TeamServerCheck::Outcome;

std::optional<TeamServerCheck::Result> checked(const QString& endpointURL) {
    TeamServerCheck check;
    std::optional<TeamServerCheck::Result> result;
    check.check(endpointURL, [&](const TeamServerCheck::Result& answer) { result = answer; });
    TestSupport::waitUntil([&] { return result.has_value(); }, 20000);
    return result;
}

// A web server on 127.0.0.1 behind TLS with a self-signed certificate for "velt-test.invalid",
// made for the test: no system trusts it.
class SelfSignedServer {
public:
    SelfSignedServer() : m_key(EVP_EC_gen("P-256")), m_certificate(X509_new()) {
        X509_set_version(m_certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(m_certificate), 3600);
        X509_set_pubkey(m_certificate, m_key);
        X509_NAME* name = X509_get_subject_name(m_certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("velt-test.invalid"), -1, -1, 0);
        X509_set_issuer_name(m_certificate, name);
        X509_sign(m_certificate, m_key, EVP_sha256());
        m_server = std::make_unique<httplib::SSLServer>(m_certificate, m_key);
        m_server->Post(".*", [](const httplib::Request&, httplib::Response& response) {
            response.status = 400;
            response.set_content(R"({"error":"invalid_grant"})", "application/json");
        });
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        while (!m_server->is_running())
            std::this_thread::yield();
    }
    ~SelfSignedServer() {
        m_server->stop();
        m_thread.join();
        X509_free(m_certificate);
        EVP_PKEY_free(m_key);
    }
    QString baseURL() const { return QStringLiteral("https://127.0.0.1:%1/").arg(m_port); }

private:
    EVP_PKEY* m_key;
    X509* m_certificate;
    std::unique_ptr<httplib::SSLServer> m_server;
    int m_port = 0;
    std::thread m_thread;
};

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
    EXPECT_TRUE(result->detail.contains(QStringLiteral("velt-test.invalid"))) << result->detail.toStdString();
    EXPECT_TRUE(result->detail.contains(QStringLiteral("self-signed"), Qt::CaseInsensitive))
        << result->detail.toStdString();
}

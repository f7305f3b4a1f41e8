#include "web/WebServers.h"

#include <httplib.h>

#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>

#include <mutex>
#include <thread>

namespace {

// Made once with openssl req -x509 -newkey ec (prime256v1), valid for a hundred years.
constexpr const char* kKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg1lVm84DMjXrM0Ucw
OoCSEH6VVkE51W7MCDAPW/9hjVOhRANCAAT2rZSucUonoh8YFybS9M42Hq1xzGYq
h3/7/FlstLwOMVihPj5C6WgtSKpFcqOUbRViiOS8MAr+05LyRkoXLIax
-----END PRIVATE KEY-----
)";
constexpr const char* kCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBxzCCAWygAwIBAgIUIUG9eq3YobeSsn4Cd5ueckEqp1MwCgYIKoZIzj0EAwIw
LzEYMBYGA1UEAwwPY291Y2gudmVsdC50ZXN0MRMwEQYDVQQKDApWZWx0IFRlc3Rz
MCAXDTI2MTIxOTE2MTIwMFoYDzIxMjYxMTI1MTYxMjAwWjAvMRgwFgYDVQQDDA9j
b3VjaC52ZWx0LnRlc3QxEzARBgNVBAoMClZlbHQgVGVzdHMwWTATBgcqhkjOPQIB
BggqhkjOPQMBBwNCAAT2rZSucUonoh8YFybS9M42Hq1xzGYqh3/7/FlstLwOMVih
Pj5C6WgtSKpFcqOUbRViiOS8MAr+05LyRkoXLIaxo2QwYjAdBgNVHQ4EFgQU/Slv
ShVpPnTtjd9uiEE1enifeg4wHwYDVR0jBBgwFoAU/SlvShVpPnTtjd9uiEE1enif
eg4wDwYDVR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMC
A0kAMEYCIQDSq9OgBYjCyaWH6zkmu2LWI7/Yuj1DHnox1Bv9D/WRDAIhAOf6m2O3
EpY0egXqEN1ZGjZ8DRbeWRsemQmGO/sRJeba
-----END CERTIFICATE-----
)";

} // namespace

struct PlainWebServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    int status = 404;
    std::string body = "<html><body><h1>Not Found</h1></body></html>";
    std::string contentType = "text/html";
    int requests = 0;
};

PlainWebServer::PlainWebServer() : m_state(std::make_unique<State>()) {
    auto handler = [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(m_state->mutex);
        ++m_state->requests;
        response.status = m_state->status;
        response.set_content(m_state->body, m_state->contentType.c_str());
    };
    m_state->server.Get(".*", handler);
    m_state->server.Post(".*", handler);
    m_state->server.Put(".*", handler);
    m_state->server.Delete(".*", handler);
    m_state->port = m_state->server.bind_to_any_port("127.0.0.1");
    m_state->thread = std::thread([this] { m_state->server.listen_after_bind(); });
    // A stop before the loop runs would be lost, and the loop would never end.
    while (!m_state->server.is_running())
        std::this_thread::yield();
}

PlainWebServer::~PlainWebServer() {
    m_state->server.stop();
    m_state->thread.join();
}

int PlainWebServer::port() const {
    return m_state->port;
}

QString PlainWebServer::baseURL() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_state->port);
}

void PlainWebServer::setReply(int status, const QByteArray& body, const QByteArray& contentType) {
    std::lock_guard lock(m_state->mutex);
    m_state->status = status;
    m_state->body = body.toStdString();
    m_state->contentType = contentType.toStdString();
}

int PlainWebServer::requestCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

SelfSignedServer::SelfSignedServer() : m_certificate(QByteArray(kCertificate), QSsl::Pem) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    m_server.listen(QHostAddress::LocalHost, 0);
}

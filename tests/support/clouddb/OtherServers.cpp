#include "OtherServers.h"

#include <httplib.h>

#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>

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

struct PlainWebServer::Private {
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

PlainWebServer::PlainWebServer() : d(std::make_unique<Private>()) {
    d->server.Get(".*", [](const httplib::Request& request, httplib::Response& response) {
        response.status = request.path == "/" ? 200 : 404;
        response.set_content("<!DOCTYPE html><html><body><h1>It works!</h1></body></html>", "text/html");
    });
    d->port = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::yield();
}

PlainWebServer::~PlainWebServer() {
    d->server.stop();
    d->thread.join();
}

int PlainWebServer::port() const {
    return d->port;
}

SelfSignedServer::SelfSignedServer() : m_certificate(QByteArray(kCertificate), QSsl::Pem) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    m_server.listen(QHostAddress::LocalHost, 0);
}

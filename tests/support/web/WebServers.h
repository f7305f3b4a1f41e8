#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslServer>

#include <memory>

// Servers on 127.0.0.1 that a user may enter by mistake where a sync or a team server belongs.

// A plain web server that is neither: every request gets the same reply, by default the "Not
// Found" page a web server gives for a path it does not have. Serves on its own thread until
// it is destroyed.
class PlainWebServer {
public:
    PlainWebServer();
    ~PlainWebServer();
    PlainWebServer(const PlainWebServer&) = delete;
    PlainWebServer& operator=(const PlainWebServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>/".
    QString baseURL() const;
    void setReply(int status, const QByteArray& body, const QByteArray& contentType);
    // How many requests it was sent.
    int requestCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// An https server whose certificate is self-signed, for "couch.velt.test" and 127.0.0.1: no
// client trusts it. It only shakes hands, on the main thread's event loop.
class SelfSignedServer {
public:
    SelfSignedServer();

    int port() const { return m_server.serverPort(); }
    // "https://127.0.0.1:<port>/".
    QString baseURL() const { return QStringLiteral("https://127.0.0.1:%1/").arg(port()); }
    const QSslCertificate& certificate() const { return m_certificate; }

private:
    QSslCertificate m_certificate;
    QSslServer m_server;
};

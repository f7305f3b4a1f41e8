#pragma once

#include <QtCore/QByteArray>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslServer>

#include <memory>

// Servers on 127.0.0.1 that a user may enter by mistake where the sync server belongs.

// A plain web server that is no CouchDB: every path answers with a small HTML page, `/`
// with 200 and every other with 404. Serves on its own thread until it is destroyed.
class PlainWebServer {
public:
    PlainWebServer();
    ~PlainWebServer();
    PlainWebServer(const PlainWebServer&) = delete;
    PlainWebServer& operator=(const PlainWebServer&) = delete;

    int port() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// An https server whose certificate is self-signed, for "couch.velt.test" and 127.0.0.1: no
// client trusts it. It only shakes hands, on the main thread's event loop.
class SelfSignedServer {
public:
    SelfSignedServer();

    int port() const { return m_server.serverPort(); }
    const QSslCertificate& certificate() const { return m_certificate; }

private:
    QSslCertificate m_certificate;
    QSslServer m_server;
};

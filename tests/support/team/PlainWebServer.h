#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

// A web server on 127.0.0.1 that is no team server: every request gets the same reply, by
// default the "Not Found" page a plain web server gives for a path it does not have.
class PlainWebServer {
public:
    PlainWebServer();
    ~PlainWebServer();
    PlainWebServer(const PlainWebServer&) = delete;
    PlainWebServer& operator=(const PlainWebServer&) = delete;

    // "http://127.0.0.1:<port>/".
    QString baseURL() const;
    void setReply(int status, const QByteArray& body, const QByteArray& contentType);
    // How many requests it was sent.
    int requestCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

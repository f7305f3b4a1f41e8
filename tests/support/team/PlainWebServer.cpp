#include "team/PlainWebServer.h"

#include <httplib.h>

#include <mutex>
#include <thread>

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

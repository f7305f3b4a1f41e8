#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <httplib.h>

#include <mutex>
#include <thread>

// A feed on 127.0.0.1 that answers every GET with the body it is given and keeps what it was
// asked: the path with its query and the Authorization header.
class FeedServer {
public:
    struct Request {
        std::string path;
        std::string query;
        std::string authorization;
    };

    FeedServer() {
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            std::string query;
            for (const auto& [key, value] : request.params)
                query += key + "=" + value + "&";
            m_requests.append({request.path, query, request.get_header_value("Authorization")});
            response.set_content(m_body, "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~FeedServer() {
        m_server.stop();
        m_thread.join();
    }

    // The host as the program's settings name it, ending in "/".
    QString host() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    void setBody(std::string body) {
        std::lock_guard lock(m_mutex);
        m_body = std::move(body);
    }
    QList<Request> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_body;
    QList<Request> m_requests;
};

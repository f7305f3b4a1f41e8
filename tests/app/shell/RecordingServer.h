#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <httplib.h>

#include <mutex>
#include <thread>

// A service on 127.0.0.1 that takes every POST, answers it with `status` and keeps what
// it received.
class RecordingServer {
public:
    struct Received {
        std::string path;
        std::string body;
        std::string secret;
    };

    explicit RecordingServer(int status = 200) {
        m_server.Post(".*", [this, status](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_received.append({request.path, request.body, request.get_header_value("App-Secret")});
            response.status = status;
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~RecordingServer() {
        m_server.stop();
        m_thread.join();
    }

    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    QList<Received> received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<Received> m_received;
};

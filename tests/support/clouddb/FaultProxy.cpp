#include "FaultProxy.h"

#include <httplib.h>

#include <QtCore/QThread>

#include <mutex>
#include <optional>
#include <thread>

struct FaultProxy::Private {
    int serverPort = 0;
    int port = 0;
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    QList<Fault> faults;
    std::optional<Fault> permanent;
    QList<QByteArray> seen;

    std::optional<Fault> take(const QByteArray& path) {
        std::lock_guard lock(mutex);
        seen.append(path);
        for (qsizetype i = 0; i < faults.size(); ++i) {
            if (faults.at(i).pathPart.isEmpty() || path.contains(faults.at(i).pathPart))
                return faults.takeAt(i);
        }
        if (permanent && (permanent->pathPart.isEmpty() || path.contains(permanent->pathPart)))
            return permanent;
        return std::nullopt;
    }

    // The connection closes after the status line, before any of the body.
    static void drop(httplib::Response& response) {
        response.status = 200;
        response.set_chunked_content_provider("application/json",
                                              [](size_t, httplib::DataSink&) { return false; });
    }

    void handle(const httplib::Request& request, httplib::Response& response) {
        QByteArray target = QByteArray::fromStdString(request.path);
        if (!request.params.empty()) {
            QByteArray query;
            for (const auto& [key, value] : request.params) {
                if (!query.isEmpty())
                    query += '&';
                query += QByteArray::fromStdString(key) + '=' +
                         QByteArray::fromStdString(value).toPercentEncoding();
            }
            target += '?' + query;
        }
        // A long poll held open here would keep the proxy from stopping for a minute: the
        // watcher hears "unavailable" and asks again later.
        if (target.contains("feed=longpoll")) {
            response.status = 503;
            return;
        }
        const std::optional<Fault> fault = take(target);
        if (fault && fault->kind == Fault::Kind::answer) {
            response.status = fault->status;
            if (!fault->retryAfter.isEmpty())
                response.set_header("Retry-After", fault->retryAfter.toStdString());
            response.set_content(fault->body.toStdString(), "application/json");
            return;
        }
        if (fault && fault->kind == Fault::Kind::drop) {
            drop(response);
            return;
        }
        if (fault && fault->kind == Fault::Kind::delay)
            QThread::msleep(fault->delayMs);
        httplib::Client client("127.0.0.1", serverPort);
        client.set_read_timeout(70, 0);
        httplib::Headers headers;
        for (const auto& [name, value] : request.headers) {
            if (name == "Authorization" || name == "Content-Type" || name == "Accept")
                headers.emplace(name, value);
        }
        httplib::Request forwarded;
        forwarded.method = request.method;
        // The target as it came: a document name's encoded slashes stay encoded.
        forwarded.path = request.target;
        forwarded.headers = headers;
        forwarded.body = request.body;
        const httplib::Result result = client.send(forwarded);
        if (!result) {
            response.status = 502;
            return;
        }
        if (fault && fault->kind == Fault::Kind::lose) {
            drop(response);
            return;
        }
        response.status = result->status;
        response.set_content(result->body, result->get_header_value("Content-Type").c_str());
    }
};

FaultProxy::FaultProxy(int serverPort) : d(std::make_unique<Private>()) {
    d->serverPort = serverPort;
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        d->handle(request, response);
    };
    d->server.Get(".*", handler);
    d->server.Put(".*", handler);
    d->server.Post(".*", handler);
    d->server.Delete(".*", handler);
    d->port = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::yield();
}

FaultProxy::~FaultProxy() {
    d->server.stop();
    d->thread.join();
}

int FaultProxy::port() const {
    return d->port;
}

void FaultProxy::add(const Fault& fault) {
    std::lock_guard lock(d->mutex);
    d->faults.append(fault);
}

void FaultProxy::setPermanent(const Fault& fault) {
    std::lock_guard lock(d->mutex);
    d->permanent = fault;
}

void FaultProxy::clear() {
    std::lock_guard lock(d->mutex);
    d->faults.clear();
    d->permanent.reset();
}

QList<QByteArray> FaultProxy::seenPaths() const {
    std::lock_guard lock(d->mutex);
    return d->seen;
}

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <memory>

// An HTTP proxy of the tests on 127.0.0.1 in front of the cloud server, for the faults a
// server does not make on demand: scripted answers (429 or 503 with Retry-After, 507),
// answers that come too late, connections that drop mid-answer and answers lost after the
// server did the work. Requests without a scripted fault pass through.
class FaultProxy {
public:
    struct Fault {
        // `lose`: the request reaches the server, its answer drops on the way back.
        enum class Kind { answer, delay, drop, lose };
        Kind kind = Kind::answer;
        int status = 0;
        QByteArray body{};
        QByteArray retryAfter{};
        int delayMs = 0;
        // Only requests whose path contains this meet the fault; empty: every request.
        QByteArray pathPart{};
    };

    explicit FaultProxy(int serverPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int port() const;
    // Met by the next matching request, once; faults are met in the order given.
    void add(const Fault& fault);
    // Every matching request meets it until cleared.
    void setPermanent(const Fault& fault);
    void clear();
    // The paths of the requests that came through, in order.
    QList<QByteArray> seenPaths() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

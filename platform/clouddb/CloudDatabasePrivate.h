#pragma once

#include "platform/clouddb/CloudDatabase.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonValue>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtNetwork/QNetworkReply>

#include <atomic>
#include <mutex>

class QNetworkAccessManager;

// One HTTP answer: no status when no answer came.
struct CloudResponse {
    int status = 0;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QString networkErrorText;
    QJsonValue json;
    QByteArray retryAfter;

    bool ok() const { return status >= 200 && status < 300; }
    QString errorName() const;
    QString reason() const;
};

// The error an answer stands for; `notFound` is the code of a 404.
CloudError cloudErrorFor(const CloudResponse& response,
                         CloudErrorCode notFound = CloudErrorCode::unknownItem);

// The network thread and the requests on it.
struct CloudDatabase::Private : std::enable_shared_from_this<CloudDatabase::Private> {
    Private();
    ~Private();

    mutable std::mutex mutex;
    CloudServerConfiguration configuration;
    std::atomic<int> requestTimeout{60000};

    QThread thread;
    // Lives on `thread`; every request and reply belongs to it.
    QObject* context = nullptr;
    QNetworkAccessManager* network = nullptr;

    struct Watch {
        std::function<void(const QString&, const QString&)> onChange;
        QJsonValue since;
        QNetworkReply* reply = nullptr;
        int generation = 0;
    };
    Watch watch;
    std::atomic<bool> watching{false};

    CloudServerConfiguration snapshot() const;
    // "<database>/<path>", every part percent-encoded.
    static QString documentPath(const CloudServerConfiguration& configuration, const QString& recordName);
    static QString databasePath(const CloudServerConfiguration& configuration, const QString& rest = {});

    // Runs on the network thread.
    void post(std::function<void()> task);
    // `path` and `query` are already encoded; `done` runs on the network thread.
    void send(const QByteArray& verb, const QString& path, const QString& query,
              const std::optional<QJsonValue>& body, std::function<void(CloudResponse)> done, int timeout = 0,
              QNetworkReply** replyOut = nullptr);
    // The same with a body already encoded.
    void sendEncoded(const QByteArray& verb, const QString& path, const QString& query,
                     const QByteArray& bytes, std::function<void(CloudResponse)> done, int timeout = 0,
                     QNetworkReply** replyOut = nullptr);

    // Aborts the running long poll and polls again from now on.
    void restartWatch();
    void watchNext(int generation);
    void shutDown();
};

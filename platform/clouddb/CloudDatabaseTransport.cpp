#include "platform/clouddb/CloudDatabasePrivate.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

// A server asks for at most a day's pause; a longer demand is read as a day.
constexpr double kLongestPause = 86400.0;

// Seconds, or an HTTP date.
std::optional<double> parseRetryAfter(const QByteArray& header) {
    if (header.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double seconds = header.trimmed().toDouble(&ok);
    if (ok && seconds >= 0 && std::isfinite(seconds))
        return std::min(seconds, kLongestPause);
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(header.trimmed()), Qt::RFC2822Date);
    if (date.isValid())
        return std::clamp(double(QDateTime::currentDateTimeUtc().secsTo(date)), 0.0, kLongestPause);
    return std::nullopt;
}

quint16 peerPort(const sockaddr_storage& peer) {
    if (peer.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port);
    if (peer.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
    return 0;
}

// The network access manager leaves Nagle's algorithm on and writes a request's body in
// pieces of 16 KB: each piece after the first then waits for the server's delayed
// acknowledgement, 40 ms on Linux, which was most of the time of a bulk save. The manager
// keeps its sockets to itself, so this process's TCP sockets connected to the server's port
// are found and set to send at once; the pieces held back leave as soon as it is set.
void sendWithoutDelay(quint16 port) {
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || descriptor == dirfd(folder))
            continue;
        const int fd = int(descriptor);
        struct stat status {};
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        int type = 0;
        socklen_t typeLength = sizeof type;
        if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode) ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peerPort(peer) != port ||
            getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM)
            continue;
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    closedir(folder);
}

} // namespace

QString CloudResponse::errorName() const {
    return json.toObject().value(QStringLiteral("error")).toString();
}

QString CloudResponse::reason() const {
    return json.toObject().value(QStringLiteral("reason")).toString();
}

CloudError cloudErrorFor(const CloudResponse& response, CloudErrorCode notFound) {
    if (response.status == 0) {
        switch (response.networkError) {
        case QNetworkReply::AuthenticationRequiredError:
            return CloudError::make(CloudErrorCode::notAuthenticated, response.networkErrorText);
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::UnknownNetworkError:
            return CloudError::make(CloudErrorCode::networkUnavailable, response.networkErrorText);
        default:
            return CloudError::make(CloudErrorCode::networkFailure, response.networkErrorText);
        }
    }
    const QString name = response.errorName();
    const QString text = response.reason().isEmpty() ? name : response.reason();
    auto make = [&](CloudErrorCode code) {
        CloudError error =
            CloudError::make(code, text.isEmpty() ? QStringLiteral("HTTP %1").arg(response.status) : text);
        error.retryAfter = parseRetryAfter(response.retryAfter);
        return error;
    };
    if (response.status == 507 || name == QLatin1String("quota_exceeded"))
        return make(CloudErrorCode::quotaExceeded);
    switch (response.status) {
    case 503:
        return make(name == QLatin1String("zone_busy") || response.reason() == QLatin1String("zone_busy")
                        ? CloudErrorCode::zoneBusy
                        : CloudErrorCode::serviceUnavailable);
    case 429:
        return make(CloudErrorCode::requestRateLimited);
    case 401:
        return make(CloudErrorCode::notAuthenticated);
    case 403:
        return make(CloudErrorCode::permissionFailure);
    case 404:
        return make(notFound);
    case 409:
        return make(CloudErrorCode::serverRecordChanged);
    case 413:
        return make(CloudErrorCode::limitExceeded);
    case 400:
        return make(CloudErrorCode::invalidArguments);
    default:
        return make(CloudErrorCode::internalError);
    }
}

CloudDatabase::Private::Private() {
    thread.setObjectName(QStringLiteral("CloudDatabase"));
    context = new QObject;
    context->moveToThread(&thread);
    thread.start();
}

CloudDatabase::Private::~Private() = default;

void CloudDatabase::Private::shutDown() {
    if (!thread.isRunning())
        return;
    QMetaObject::invokeMethod(
        context,
        [this] {
            watch.reply = nullptr;
            // Replies still running are dropped with their completions.
            if (network) {
                for (QNetworkReply* reply : network->findChildren<QNetworkReply*>()) {
                    reply->disconnect();
                    reply->abort();
                }
                delete network;
                network = nullptr;
            }
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    delete context;
    context = nullptr;
}

CloudServerConfiguration CloudDatabase::Private::snapshot() const {
    std::lock_guard lock(mutex);
    return configuration;
}

QString CloudDatabase::Private::databasePath(const CloudServerConfiguration& configuration,
                                             const QString& rest) {
    const QString database = QString::fromLatin1(QUrl::toPercentEncoding(configuration.database()));
    return rest.isEmpty() ? database : database + QLatin1Char('/') + rest;
}

QString CloudDatabase::Private::documentPath(const CloudServerConfiguration& configuration,
                                             const QString& recordName) {
    return databasePath(configuration, QString::fromLatin1(QUrl::toPercentEncoding(recordName)));
}

void CloudDatabase::Private::post(std::function<void()> task) {
    QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
}

void CloudDatabase::Private::send(const QByteArray& verb, const QString& path, const QString& query,
                                  const std::optional<QJsonValue>& body,
                                  std::function<void(CloudResponse)> done, int timeout,
                                  QNetworkReply** replyOut) {
    QByteArray bytes;
    if (body)
        bytes = (body->isObject() ? QJsonDocument(body->toObject()) : QJsonDocument(body->toArray()))
                    .toJson(QJsonDocument::Compact);
    sendEncoded(verb, path, query, bytes, std::move(done), timeout, replyOut);
}

void CloudDatabase::Private::sendEncoded(const QByteArray& verb, const QString& path, const QString& query,
                                         const QByteArray& bytes, std::function<void(CloudResponse)> done,
                                         int timeout, QNetworkReply** replyOut) {
    Q_ASSERT(QThread::currentThread() == &thread);
    const CloudServerConfiguration server = snapshot();
    // Without a server nothing leaves: every request answers as the account check does, so
    // a run that overlaps it never reports a network failure instead of the missing server.
    if (!server.isConfigured()) {
        if (replyOut)
            *replyOut = nullptr;
        QTimer::singleShot(0, context, [done = std::move(done)] {
            CloudResponse response;
            response.networkError = QNetworkReply::AuthenticationRequiredError;
            response.networkErrorText = QStringLiteral("No sync server is set");
            done(response);
        });
        return;
    }
    if (!network)
        network = new QNetworkAccessManager(context);
    QString base = server.serverURL.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url = QUrl::fromEncoded((base + QLatin1Char('/') + path).toLatin1(), QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(query, QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeout > 0 ? timeout : requestTimeout.load());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    // Compressing costs both ends more time than it saves on this machine's own network.
    if (QHostAddress(url.host()).isLoopback() || url.host() == QLatin1String("localhost"))
        request.setRawHeader("Accept-Encoding", "identity");
    if (!server.user.isEmpty())
        request.setRawHeader("Authorization",
                             "Basic " +
                                 (server.user + QLatin1Char(':') + server.password).toUtf8().toBase64());
    QNetworkReply* reply = network->sendCustomRequest(request, verb, bytes);
    if (replyOut)
        *replyOut = reply;
    if (!bytes.isEmpty()) {
        const quint16 port = quint16(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
        QObject::connect(
            reply, &QNetworkReply::uploadProgress, context, [port] { sendWithoutDelay(port); },
            Qt::SingleShotConnection);
    }
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done = std::move(done)] {
        reply->deleteLater();
        CloudResponse response;
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.networkError = reply->error();
        response.networkErrorText = reply->errorString();
        response.retryAfter = reply->rawHeader("Retry-After");
        const QByteArray answer = reply->readAll();
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(answer, &error);
        if (error.error == QJsonParseError::NoError) {
            response.json = json.isObject() ? QJsonValue(json.object()) : QJsonValue(json.array());
        } else if (response.ok()) {
            // A success without its JSON was cut short on the way.
            response.status = 0;
            response.networkError = QNetworkReply::ProtocolFailure;
            response.networkErrorText = QStringLiteral("Incomplete answer: ") + error.errorString();
        }
        done(response);
    });
}

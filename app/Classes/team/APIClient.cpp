#include "app/Classes/team/APIClient.h"

#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/APIClientPrivate.h"
#include "platform/dispatch/MainQueue.h"
#include "Plinth/Logger.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <cmath>
#include <zlib.h>

namespace {

constexpr int requestTimeoutMs = 60000;

QByteArray methodName(APIClient::HTTPMethod method) {
    switch (method) {
    case APIClient::HTTPMethod::GET:
        return "GET";
    case APIClient::HTTPMethod::POST:
        return "POST";
    case APIClient::HTTPMethod::PUT:
        return "PUT";
    case APIClient::HTTPMethod::DELETE:
        return "DELETE";
    }
    return "GET";
}

QByteArray escaped(const QString& text) {
    return QUrl::toPercentEncoding(text, "/");
}

QString numberText(double number) {
    if (number == std::trunc(number) && std::abs(number) < 9.0e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// Form encoding: nested objects as key[sub]=value, lists as key[]=value, booleans as 1/0.
void appendQueryPairs(QList<QByteArray>& pairs, const QString& key, const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            appendQueryPairs(pairs, key + QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value());
        return;
    }
    case QJsonValue::Array:
        for (const QJsonValue& item : value.toArray())
            appendQueryPairs(pairs, key + QStringLiteral("[]"), item);
        return;
    case QJsonValue::Bool:
        pairs << escaped(key) + '=' + (value.toBool() ? "1" : "0");
        return;
    case QJsonValue::Double:
        pairs << escaped(key) + '=' + escaped(numberText(value.toDouble()));
        return;
    case QJsonValue::String:
        pairs << escaped(key) + '=' + escaped(value.toString());
        return;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        pairs << escaped(key) + '=';
        return;
    }
}

// The keys of a JSON object come sorted, so the query's keys do too.
QByteArray formQuery(const QJsonObject& params) {
    QList<QByteArray> pairs;
    for (auto it = params.begin(); it != params.end(); ++it)
        appendQueryPairs(pairs, it.key(), it.value());
    return pairs.join('&');
}

// Naming the encoding in the request keeps the HTTP client from unpacking the reply itself.
QByteArray gunzip(const QByteArray& packed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    QByteArray unpacked;
    char buffer[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        unpacked.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? unpacked : QByteArray();
}

std::optional<QJsonObject> jsonObject(const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

APIClient::APIClient(QString endpointURL, DataModel* model, TeamSession* teamSession,
                     std::unique_ptr<OAuth2Handler> oauth2Handler)
    : d(std::make_unique<Private>()) {
    d->endpointURL = std::move(endpointURL);
    d->model = model;
    d->teamSession = teamSession;
    d->oauth2Handler = std::move(oauth2Handler);
}

APIClient::~APIClient() {
    // Replies that end with the connection must not call back into a client that is gone.
    for (const std::shared_ptr<Request>& request : std::as_const(d->outstanding))
        if (request->reply)
            QObject::disconnect(request->reply, nullptr, request->reply, nullptr);
}

QString APIClient::endpointURL() const {
    return d->endpointURL;
}

void APIClient::setEndpointURL(const QString& endpointURL) {
    d->endpointURL = endpointURL;
    d->oauth2Handler->setEndpointURL(endpointURL);
}

OAuth2Handler& APIClient::oauth2Handler() const {
    return *d->oauth2Handler;
}

TeamSession& APIClient::teamSession() const {
    return *d->teamSession;
}

void APIClient::requestServer(const QString& endPoint, HTTPMethod method,
                              const std::optional<QJsonObject>& params, Progress progress,
                              Completion completion) {
    if (!MainQueue::isMainThread()) {
        std::weak_ptr<int> life = d->life;
        MainQueue::async([=, this] {
            if (life.lock())
                requestServer(endPoint, method, params, progress, completion);
        });
        return;
    }
    if (d->endpointURL.isEmpty()) {
        // Without a team server nobody is asked, and no lost connection is reported: the
        // request ends without a reply, as an unanswered one does.
        MainQueue::async([completion] {
            if (completion)
                completion(noReplyStatus, std::nullopt);
        });
        return;
    }
    auto request = std::make_shared<Request>();
    request->endPoint = endPoint;
    request->method = methodName(method);
    QByteArray url = (d->endpointURL + endPoint).toUtf8();
    if (params && method == HTTPMethod::GET)
        url += '?' + formQuery(*params);
    else if (params)
        request->body = QJsonDocument(*params).toJson(QJsonDocument::Compact);
    request->url = QUrl::fromEncoded(url);
    request->progress = std::move(progress);
    request->completion = std::move(completion);
    LOG_TO_FILE(QStringLiteral("Request: %1 %2").arg(QString::fromLatin1(request->method), endPoint));
    d->outstanding.append(request);
    d->waiting.push_back(request);
    sendNext();
}

// One request at a time: the server sees this client on one connection.
void APIClient::sendNext() {
    if (d->active || d->waiting.empty())
        return;
    std::shared_ptr<Request> request = d->waiting.front();
    d->waiting.pop_front();
    send(request);
}

void APIClient::send(const std::shared_ptr<Request>& request) {
    QNetworkRequest networkRequest(request->url);
    networkRequest.setTransferTimeout(requestTimeoutMs);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    d->oauth2Handler->adapt(networkRequest);
    if (request->body)
        networkRequest.setRawHeader("Content-Type", "application/json");
    // Every method but GET states its body's length, an empty body too.
    QNetworkReply* reply = request->method == "GET"
                               ? d->sessionManager.sendCustomRequest(networkRequest, request->method)
                               : d->sessionManager.sendCustomRequest(networkRequest, request->method,
                                                                     request->body.value_or(QByteArray()));
    request->reply = reply;
    d->active = request;
    if (request->progress) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [progress = request->progress](qint64 received, qint64 total) {
                             if (total > 0)
                                 progress(double(received) / double(total));
                         });
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, request] { didReceive(request); });
}

void APIClient::didReceive(const std::shared_ptr<Request>& request) {
    QNetworkReply* reply = std::exchange(request->reply, nullptr);
    reply->deleteLater();
    d->active.reset();
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.isValid() ? statusValue.toInt() : noReplyStatus;
    QByteArray body = reply->readAll();
    if (reply->rawHeader("Content-Encoding").trimmed().toLower() == "gzip")
        body = gunzip(body);
    const bool valid = status >= 200 && status <= 400;
    if (valid && (!body.isEmpty() || status == 204 || status == 205)) {
        finish(request, status, body, QString(), false);
    } else {
        const QString error =
            !statusValue.isValid()
                ? reply->errorString()
                : (valid ? QStringLiteral("The reply of status %1 has no body.").arg(status)
                         : QStringLiteral("Response status code was unacceptable: %1.").arg(status));
        std::weak_ptr<int> life = d->life;
        d->oauth2Handler->retry(status, request->retriedAfterRefresh,
                                [this, life, request, status, body, error](bool retry) {
                                    // A cancelled request ends through its cancellation.
                                    if (!life.lock() || request->finished || request->cancelled)
                                        return;
                                    if (!retry) {
                                        finish(request, status, body, error, true);
                                        return;
                                    }
                                    request->retriedAfterRefresh = true;
                                    MainQueue::asyncAfter(OAuth2Handler::retryDelayMs, [this, life, request] {
                                        if (!life.lock() || request->finished || request->cancelled)
                                            return;
                                        d->waiting.push_back(request);
                                        sendNext();
                                    });
                                });
    }
    sendNext();
}

void APIClient::finish(const std::shared_ptr<Request>& request, int status, const QByteArray& body,
                       const QString& error, bool failed) {
    request->finished = true;
    d->outstanding.removeOne(request);
    LOG_TO_FILE(QStringLiteral("Response: %1 %2").arg(request->endPoint).arg(status));
    const std::optional<QJsonObject> reply = jsonObject(body);
    if (request->completion)
        request->completion(status, reply);
    if (failed)
        announceFailure(request->endPoint, status, reply, error);
}

void APIClient::announceFailure(const QString& endPoint, int status, const std::optional<QJsonObject>& reply,
                                const QString& error) {
    switch (status) {
    case noReplyStatus:
        performAction(ClientStateChange::noInternet, error);
        return;
    case 200:
        return;
    case 406:
        performAction(ClientStateChange::minClientVersion, error);
        return;
    case 423:
        performAction(ClientStateChange::maintenanceMode, error);
        return;
    case 401:
        break;
    default:
        performAction(ClientStateChange::backend, error);
        return;
    }
    // The login end points read their refusals themselves; with tokens left, the refresh
    // path has not ended the session.
    if (endPoint.contains(QLatin1String("login")) || endPoint.contains(QLatin1String("pw_reminder")) ||
        d->oauth2Handler->hasTokens())
        return;
    if (d->teamSession->member()) {
        d->teamSession->clear();
        performAction(ClientStateChange::logout);
    }
    QString message = QStringLiteral("401");
    const QJsonValue description = reply ? reply->value(QStringLiteral("error_description")) : QJsonValue();
    if (description.isString())
        message += QStringLiteral(", ") + description.toString();
    performAction(ClientStateChange::auth, message);
}

void APIClient::cancelAllRequests() {
    if (!MainQueue::isMainThread()) {
        std::weak_ptr<int> life = d->life;
        MainQueue::async([this, life] {
            if (life.lock())
                cancelAllRequests();
        });
        return;
    }
    const QList<std::shared_ptr<Request>> cancelled = d->outstanding;
    d->waiting.clear();
    d->active.reset();
    for (const std::shared_ptr<Request>& request : cancelled) {
        request->cancelled = true;
        if (QNetworkReply* reply = std::exchange(request->reply, nullptr)) {
            QObject::disconnect(reply, nullptr, reply, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }
    // Each ends as a request without a reply, after the caller's own steps.
    std::weak_ptr<int> life = d->life;
    for (const std::shared_ptr<Request>& request : cancelled) {
        MainQueue::async([this, life, request] {
            if (life.lock() && !request->finished)
                finish(request, noReplyStatus, {}, QStringLiteral("cancelled"), true);
        });
    }
}

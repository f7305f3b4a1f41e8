#include "app/Classes/preferences/BroadcastClient.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/DeviceIdentifier.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {

// News is a few items of text; a larger reply is not read.
constexpr qint64 kMaximumReply = 4 * 1024 * 1024;

QList<Broadcast> parse(const QByteArray& body) {
    QList<Broadcast> items;
    const QJsonValue data = QJsonDocument::fromJson(body).object().value(QStringLiteral("data"));
    for (const QJsonValue& entry : data.toArray()) {
        if (const std::optional<Broadcast> item = Broadcast::fromJSON(entry.toObject()))
            items.append(*item);
    }
    return items;
}

} // namespace

BroadcastClient::BroadcastClient(QString apiHost, QObject* parent)
    : QObject(parent), m_apiHost(std::move(apiHost)), m_network(new QNetworkAccessManager(this)) {}

BroadcastClient::~BroadcastClient() = default;

void BroadcastClient::fetchBroadcasts(qint64 lastID,
                                      std::function<void(const QList<Broadcast>&)> completion) {
    if (m_apiHost.isEmpty()) {
        MainQueue::async([completion] { completion({}); });
        return;
    }
    QUrl url(m_apiHost + QStringLiteral("v1/broadcasts"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("last_id"), QString::number(lastID));
    query.addQueryItem(QStringLiteral("unique_id"), DeviceIdentifier::uniqueID());
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [reply, completion] {
        reply->deleteLater();
        QList<Broadcast> items;
        if (reply->error() == QNetworkReply::NoError) {
            const QByteArray body = reply->read(kMaximumReply + 1);
            if (body.size() <= kMaximumReply)
                items = parse(body);
        }
        completion(items);
    });
}

#include "app/Classes/controls/AnalyticsClient.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

AnalyticsClient::AnalyticsClient(Configuration configuration) : m_configuration(std::move(configuration)) {
    if (m_configuration.endpoint.isEmpty())
        return;
    m_network = new QNetworkAccessManager(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(m_configuration.dispatchIntervalSeconds * 1000);
    connect(m_timer, &QTimer::timeout, this, &AnalyticsClient::dispatch);
    m_timer->start();
}

AnalyticsClient::~AnalyticsClient() = default;

void AnalyticsClient::trackScreenView(const QStringList& path) {
    if (m_configuration.endpoint.isEmpty())
        return;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("idsite"), m_configuration.siteID);
    query.addQueryItem(QStringLiteral("rec"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("apiv"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("action_name"), path.join(QLatin1Char('/')));
    for (const auto& [number, value] : m_configuration.dimensions)
        query.addQueryItem(QStringLiteral("dimension") + QString::number(number), value);
    m_queue.append(QLatin1Char('?') + query.toString(QUrl::FullyEncoded));
}

void AnalyticsClient::dispatch() {
    if (m_queue.isEmpty() || !m_network)
        return;
    const QJsonObject body{{QStringLiteral("requests"), QJsonArray::fromStringList(m_queue)}};
    m_queue.clear();
    QNetworkRequest request{QUrl(m_configuration.endpoint)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

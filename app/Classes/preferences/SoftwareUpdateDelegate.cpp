#include "app/Classes/preferences/SoftwareUpdateDelegate.h"

#include "Plinth/BundleVersion.h"
#include "Plinth/DeviceIdentifier.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtCore/QVersionNumber>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {

// A feed reply is a few lines; anything much larger is not one.
constexpr qint64 kMaximumReply = 64 * 1024;

} // namespace

SoftwareUpdateDelegate::SoftwareUpdateDelegate(QString apiHost, QObject* parent)
    : QObject(parent), m_apiHost(std::move(apiHost)), m_network(new QNetworkAccessManager(this)) {}

SoftwareUpdateDelegate::~SoftwareUpdateDelegate() = default;

QString SoftwareUpdateDelegate::feedURLString() const {
    return m_apiHost.isEmpty() ? QString() : m_apiHost + QStringLiteral("v1/updates");
}

QList<QVariantMap> SoftwareUpdateDelegate::feedParameters() {
    const QString version = BundleVersionShortString();
    return {
        {{QStringLiteral("key"), QStringLiteral("unique_id")},
         {QStringLiteral("value"), DeviceIdentifier::uniqueID()}},
        {{QStringLiteral("key"), QStringLiteral("version")},
         {QStringLiteral("value"), version.isEmpty() ? QStringLiteral("0.0.0") : version}},
    };
}

bool SoftwareUpdateDelegate::isNewer(const QString& candidate, const QString& installed) {
    const QVersionNumber next = QVersionNumber::fromString(candidate);
    return !next.isNull() && QVersionNumber::compare(next, QVersionNumber::fromString(installed)) > 0;
}

void SoftwareUpdateDelegate::startAutomaticChecks() {
    if (feedURLString().isEmpty())
        return;
    auto* timer = new QTimer(this);
    timer->setInterval(checkInterval * 1000);
    connect(timer, &QTimer::timeout, this, &SoftwareUpdateDelegate::checkForUpdates);
    timer->start();
    checkForUpdates();
}

void SoftwareUpdateDelegate::checkForUpdates() {
    const QString feed = feedURLString();
    if (feed.isEmpty())
        return;
    QUrl url(feed);
    QUrlQuery query;
    for (const QVariantMap& parameter : feedParameters())
        query.addQueryItem(parameter.value(QStringLiteral("key")).toString(),
                           parameter.value(QStringLiteral("value")).toString());
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError)
            handleReply(reply->read(kMaximumReply + 1));
    });
}

void SoftwareUpdateDelegate::handleReply(const QByteArray& body) {
    if (body.size() > kMaximumReply)
        return;
    const QJsonObject feed = QJsonDocument::fromJson(body).object();
    const QString version = feed.value(QStringLiteral("version")).toString();
    const QUrl page(feed.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    const QString installed = feedParameters().at(1).value(QStringLiteral("value")).toString();
    // Only a web page is offered to open: never a file, a script or another program's scheme.
    const bool web =
        page.isValid() && (page.scheme() == QLatin1String("https") || page.scheme() == QLatin1String("http"));
    if (!web || !isNewer(version, installed))
        return;
    performAction(Event::updateAvailable,
                  QVariantMap{{QStringLiteral("version"), version}, {QStringLiteral("url"), page}});
}

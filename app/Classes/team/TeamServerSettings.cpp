#include "app/Classes/team/TeamServerSettings.h"

#include "app/Classes/settings/LocalPreferences.h"

#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>

QString TeamServerSettings::clientID() {
    return QStringLiteral(VELT_TEAM_CLIENT_ID);
}

QString TeamServerSettings::clientSecret() {
    return QStringLiteral(VELT_TEAM_CLIENT_SECRET);
}

std::optional<QString> TeamServerSettings::acceptedEndpoint(const QString& address) {
    QString url = address.trimmed();
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() || parsed.hasQuery() || parsed.hasFragment())
        return std::nullopt;
    const QString scheme = parsed.scheme();
    const bool loopback =
        QHostAddress(parsed.host()).isLoopback() || parsed.host() == QLatin1String("localhost");
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback))
        return std::nullopt;
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

QString TeamServerSettings::endpointURL(const LocalPreferences& preferences) {
    return acceptedEndpoint(preferences.teamServerURL()).value_or(QString());
}

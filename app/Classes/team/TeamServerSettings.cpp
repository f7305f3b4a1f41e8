#include "app/Classes/team/TeamServerSettings.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "Plinth/CredentialURL.h"

#include <QtCore/QUrl>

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
    if (!credentialsMayTravelTo(parsed))
        return std::nullopt;
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

QString TeamServerSettings::endpointURL(const LocalPreferences& preferences) {
    return acceptedEndpoint(preferences.teamServerURL()).value_or(QString());
}

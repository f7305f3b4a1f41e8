#include "app/Classes/team/TeamServerSettings.h"

#include "app/Classes/settings/LocalPreferences.h"

QString TeamServerSettings::clientID() {
    return QStringLiteral(VELT_TEAM_CLIENT_ID);
}

QString TeamServerSettings::clientSecret() {
    return QStringLiteral(VELT_TEAM_CLIENT_SECRET);
}

QString TeamServerSettings::endpointURL(const LocalPreferences& preferences) {
    QString url = preferences.teamServerURL().trimmed();
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

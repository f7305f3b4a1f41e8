#include "app/Classes/sync/CloudSyncSettings.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/LockedKeychainStore.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"

#include <QtNetwork/QHostAddress>

const QString CloudSyncSettings::passwordKey = QStringLiteral("CloudSyncPassword");

CloudSyncSettings::CloudSyncSettings(LocalPreferences& preferences, LockedKeychainStore& keychain)
    : m_preferences(preferences), m_keychain(keychain) {}

CloudServerConfiguration CloudSyncSettings::configuration() const {
    CloudServerConfiguration configuration;
    const QString address = m_preferences.cloudSyncServerURL().trimmed();
    if (!address.isEmpty())
        configuration.serverURL = QUrl(address, QUrl::StrictMode);
    // The password travels with every request: only over https, or over plain http to this
    // machine itself. Anything else counts as no server.
    const QString scheme = configuration.serverURL.scheme();
    const bool loopback = QHostAddress(configuration.serverURL.host()).isLoopback() ||
                          configuration.serverURL.host() == QLatin1String("localhost");
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback))
        configuration.serverURL = QUrl();
    configuration.user = m_preferences.cloudSyncUserName();
    configuration.password = m_keychain.get(passwordKey).value_or(QString());
    return configuration;
}

bool CloudSyncSettings::store(const QString& serverURL, const QString& userName, const QString& password) {
    m_preferences.setCloudSyncServerURL(serverURL.trimmed());
    m_preferences.setCloudSyncUserName(userName);
    if (password.isEmpty())
        return m_keychain.remove(passwordKey) || m_keychain.lastResultCode() == 1;
    return m_keychain.set(password, passwordKey);
}

void CloudSyncSettings::apply(CloudKitCoordinator& coordinator) const {
    coordinator.container().setConfiguration(configuration());
}

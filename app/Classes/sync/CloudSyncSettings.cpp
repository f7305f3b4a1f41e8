#include "app/Classes/sync/CloudSyncSettings.h"

#include "app/Classes/shell/LocalPreferences.h"
#include "app/Classes/team/LockedKeychainStore.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"

const QString CloudSyncSettings::passwordKey = QStringLiteral("CloudSyncPassword");

CloudSyncSettings::CloudSyncSettings(LocalPreferences& preferences, LockedKeychainStore& keychain)
    : m_preferences(preferences), m_keychain(keychain) {}

CloudServerConfiguration CloudSyncSettings::configuration() const {
    CloudServerConfiguration configuration;
    const QString address = m_preferences.cloudSyncServerURL().trimmed();
    if (!address.isEmpty())
        configuration.serverURL = QUrl(address, QUrl::StrictMode);
    // Only http and https reach a server; anything else counts as no server.
    if (configuration.serverURL.scheme() != QLatin1String("http") &&
        configuration.serverURL.scheme() != QLatin1String("https"))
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

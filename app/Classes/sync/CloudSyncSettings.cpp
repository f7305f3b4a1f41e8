#include "app/Classes/sync/CloudSyncSettings.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/LockedKeychainStore.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/dispatch/BlockOperation.h"
#include "platform/dispatch/OperationQueue.h"
#include "Plinth/CredentialURL.h"

const QString CloudSyncSettings::passwordKey = QStringLiteral("CloudSyncPassword");
const QString CloudSyncSettings::keychainPrefix = QStringLiteral("example.velt.Velt3.");

QUrl CloudSyncSettings::usableServerURL(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    return credentialsMayTravelTo(url) ? url : QUrl();
}

CloudSyncSettings::CloudSyncSettings(LocalPreferences& preferences, LockedKeychainStore& keychain)
    : m_preferences(preferences), m_keychain(keychain) {}

CloudServerConfiguration CloudSyncSettings::account(const LocalPreferences& preferences) {
    CloudServerConfiguration configuration;
    // An address the password may not travel to counts as no server.
    configuration.serverURL = usableServerURL(preferences.cloudSyncServerURL());
    configuration.user = preferences.cloudSyncUserName();
    return configuration;
}

CloudServerConfiguration CloudSyncSettings::configuration() const {
    CloudServerConfiguration configuration = account(m_preferences);
    configuration.password = m_keychain.get(passwordKey).value_or(QString());
    return configuration;
}

bool CloudSyncSettings::store(const QString& serverURL, const QString& userName, const QString& password) {
    if (!storePassword(m_keychain, password))
        return false;
    storeAccount(m_preferences, serverURL, userName);
    return true;
}

bool CloudSyncSettings::storePassword(LockedKeychainStore& keychain, const QString& password) {
    return password.isEmpty() ? keychain.remove(passwordKey) || keychain.lastResultCode() == 1
                              : keychain.set(password, passwordKey);
}

void CloudSyncSettings::storeAccount(LocalPreferences& preferences, const QString& serverURL,
                                     const QString& userName) {
    preferences.setCloudSyncServerURL(serverURL.trimmed());
    preferences.setCloudSyncUserName(userName);
}

void CloudSyncSettings::apply(const LocalPreferences& preferences, CloudKitCoordinator& coordinator) {
    const CloudServerConfiguration account = CloudSyncSettings::account(preferences);
    coordinator.container().setConfiguration(account);
    coordinator.operationQueue().addOperation(std::make_shared<BlockOperation>([&coordinator, account] {
        LockedKeychainStore keychain(keychainPrefix);
        coordinator.container().setPassword(account, keychain.get(passwordKey).value_or(QString()));
    }));
}

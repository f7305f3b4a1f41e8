#pragma once

#include "platform/clouddb/CloudServerConfiguration.h"

#include <QtCore/QString>

class CloudKitCoordinator;
class LocalPreferences;
class LockedKeychainStore;

// Where this machine syncs to: the server's address and the user's name are settings of
// this machine, the password lives in the keychain only and travels only over https (or
// plain http to this machine). Nothing here logs the password.
class CloudSyncSettings {
public:
    static const QString passwordKey;

    CloudSyncSettings(LocalPreferences& preferences, LockedKeychainStore& keychain);

    // The settings with the password read from the keychain (empty when it has none).
    CloudServerConfiguration configuration() const;
    // Stores the address and the name in the settings and the password in the keychain;
    // answers whether the keychain took the password. An empty password removes it.
    bool store(const QString& serverURL, const QString& userName, const QString& password);
    // Points the coordinator's database at the configured server.
    void apply(CloudKitCoordinator& coordinator) const;

private:
    LocalPreferences& m_preferences;
    LockedKeychainStore& m_keychain;
};

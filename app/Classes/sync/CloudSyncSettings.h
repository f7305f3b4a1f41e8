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
    // The program's items in the keychain.
    static const QString keychainPrefix;

    // The server at `address`, or an empty URL when the password may not travel there: only
    // https, or plain http to this machine itself.
    static QUrl usableServerURL(const QString& address);
    // The configured server and user, without the password: enough to tell whether sync has
    // a server, without asking the keychain.
    static CloudServerConfiguration account(const LocalPreferences& preferences);

    CloudSyncSettings(LocalPreferences& preferences, LockedKeychainStore& keychain);

    // The settings with the password read from the keychain (empty when it has none).
    CloudServerConfiguration configuration() const;
    // Stores the password in the keychain and, once it took it, the address and the name in
    // the settings; answers whether the keychain took it. An empty password removes it.
    bool store(const QString& serverURL, const QString& userName, const QString& password);
    // The two halves of store(). The keychain's may come from any thread: it waits for the
    // Secret Service, which may first ask the user to unlock the keyring.
    static bool storePassword(LockedKeychainStore& keychain, const QString& password);
    static void storeAccount(LocalPreferences& preferences, const QString& serverURL,
                             const QString& userName);
    // Points the coordinator's database at the configured server. The password is read on the
    // coordinator's serial queue, ahead of every cloud operation, so that a keychain that has
    // to be unlocked first holds back the first sync, never the caller.
    static void apply(const LocalPreferences& preferences, CloudKitCoordinator& coordinator);

private:
    LocalPreferences& m_preferences;
    LockedKeychainStore& m_keychain;
};

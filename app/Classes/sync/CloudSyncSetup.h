#pragma once

#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>
#include <optional>

class CloudKitSync;
class LocalPreferences;

// Turns cloud sync on with what the user entered: checks that the password may travel to
// the address, asks the server whether it is a CouchDB server that knows the user by that
// password, keeps the password in the Secret Service and the rest in the settings, and
// switches the engine on. Another server or user than the engine's starts afresh with it;
// a check that fails changes nothing. Main thread.
class CloudSyncSetup {
public:
    // The Secret Service is looked for on `bus`.
    CloudSyncSetup(CloudKitSync& engine, LocalPreferences& preferences,
                   const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~CloudSyncSetup();
    CloudSyncSetup(const CloudSyncSetup&) = delete;
    CloudSyncSetup& operator=(const CloudSyncSetup&) = delete;

    // `done` hears nothing once the engine is on with the entered server, or the text that
    // tells the user what is wrong. An empty password keeps the one the Secret Service holds.
    // The Secret Service is asked off the main thread, since it may first have the user unlock
    // the keyring. A check still running when the setup goes changes nothing and tells nobody;
    // once the server has accepted the user, the keychain and the settings are written to the
    // end, so that they name the same account.
    void connect(const QString& address, const QString& user, const QString& password,
                 std::function<void(std::optional<QString> problem)> done);
    bool isChecking() const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};

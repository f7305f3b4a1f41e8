#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <atomic>
#include <functional>
#include <optional>

namespace QKeychain {
class WritePasswordJob;
}

// Generic passwords in the desktop's Secret Service, each named by the store's key prefix
// followed by a key ("example.velt.Velt3." and "Team" name "example.velt.Velt3.Team").
// Every call waits for the Secret Service and may come from any thread; the calls of all
// stores run one at a time. Nothing is ever kept outside the Secret Service.
class LockedKeychainStore {
public:
    explicit LockedKeychainStore(QString keyPrefix);
    ~LockedKeychainStore();
    LockedKeychainStore(const LockedKeychainStore&) = delete;
    LockedKeychainStore& operator=(const LockedKeychainStore&) = delete;

    QString keyPrefix() const { return m_keyPrefix; }

    // Each answers whether it worked; lastResultCode() then tells why not.
    bool set(const QByteArray& data, const QString& key);
    bool set(const QString& text, const QString& key);
    bool remove(const QString& key);
    // None when there is no such item or it cannot be read.
    std::optional<QByteArray> getData(const QString& key);
    std::optional<QString> get(const QString& key);

    // The outcome of the last call: 0 success, 1 no such item, higher values the Secret
    // Service's refusals (no service, access denied, other failures).
    int lastResultCode() const;

private:
    bool write(const QString& key, const std::function<void(QKeychain::WritePasswordJob*)>& fill);

    QString m_keyPrefix;
    std::atomic<int> m_lastResultCode{0};
};

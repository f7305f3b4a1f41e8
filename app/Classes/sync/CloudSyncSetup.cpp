#include "app/Classes/sync/CloudSyncSetup.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/CloudKitSync.h"
#include "app/Classes/sync/CloudSyncSettings.h"
#include "app/Classes/team/LockedKeychainStore.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/clouddb/CloudServerCheck.h"
#include "platform/dispatch/MainQueue.h"
#include "Plinth/Localization.h"

#include <QtCore/QThreadPool>
#include <QtDBus/QDBusConnectionInterface>
#include <QtNetwork/QSslCertificate>

namespace {

// Running, or a service the bus starts on demand. Without one the keychain's refusal would
// tell the user only of a missing D-Bus name.
bool secretServiceReachable(const QDBusConnection& bus) {
    const QDBusConnectionInterface* interface = bus.isConnected() ? bus.interface() : nullptr;
    if (!interface)
        return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    return interface->isServiceRegistered(name).value() ||
           interface->activatableServiceNames().value().contains(name);
}

QString hostText(const QUrl& url) {
    return url.port() < 0 ? url.host() : url.host() + QLatin1Char(':') + QString::number(url.port());
}

QString certificateText(const CloudServerCheck::Result& result) {
    const QSslCertificate& certificate = result.certificate;
    const QString subject = certificate.subjectInfo(QSslCertificate::CommonName).join(QStringLiteral(", "));
    const QString issuer = certificate.issuerInfo(QSslCertificate::CommonName).join(QStringLiteral(", "));
    const QString fingerprint =
        QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    return localized(QStringLiteral("CloudSyncSetupUntrustedCertificate"))
        .arg(result.detail, subject, issuer, fingerprint);
}

QString problemText(const CloudServerCheck::Result& result, const QUrl& server) {
    switch (result.problem) {
    case CloudServerCheck::Problem::none:
        break;
    case CloudServerCheck::Problem::notReachable:
        return localized(QStringLiteral("CloudSyncSetupNotReachable")).arg(hostText(server), result.detail);
    case CloudServerCheck::Problem::notCouchDB:
        return localized(QStringLiteral("CloudSyncSetupNotCouchDB")).arg(hostText(server), result.detail);
    case CloudServerCheck::Problem::wrongCredentials:
        return localized(QStringLiteral("CloudSyncSetupWrongPassword"));
    case CloudServerCheck::Problem::untrustedCertificate:
        return certificateText(result);
    }
    return {};
}

// Runs `work` on a worker and hands its answer to `then` on the main thread: a call of the
// Secret Service may wait for the user to unlock the keyring, and the window goes on meanwhile.
template <typename Answer>
void withSecretService(std::function<Answer()> work, std::function<void(Answer)> then) {
    QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then)]() mutable {
        MainQueue::async([then = std::move(then), answer = work()]() mutable { then(std::move(answer)); });
    });
}

} // namespace

struct CloudSyncSetup::Private : std::enable_shared_from_this<CloudSyncSetup::Private> {
    Private(CloudKitSync& engine, LocalPreferences& preferences, const QDBusConnection& bus)
        : engine(engine), preferences(preferences), bus(bus) {}

    CloudKitSync& engine;
    LocalPreferences& preferences;
    QDBusConnection bus;
    bool checking = false;

    void check(const CloudServerConfiguration& entered, const QString& address,
               const std::function<void(std::optional<QString>)>& done);
    void store(const CloudServerConfiguration& entered, const QString& address,
               const std::function<void(std::optional<QString>)>& done);
    void useStored(const CloudServerConfiguration& entered, const QString& address,
                   const std::function<void(std::optional<QString>)>& done);
};

void CloudSyncSetup::Private::check(const CloudServerConfiguration& entered, const QString& address,
                                    const std::function<void(std::optional<QString>)>& done) {
    CloudServerCheck::check(
        entered, [weak = weak_from_this(), entered, address, done](CloudServerCheck::Result result) {
            const auto self = weak.lock();
            if (!self)
                return;
            if (result.problem != CloudServerCheck::Problem::none) {
                self->checking = false;
                done(problemText(result, entered.serverURL));
                return;
            }
            self->store(entered, address, done);
        });
}

void CloudSyncSetup::Private::store(const CloudServerConfiguration& entered, const QString& address,
                                    const std::function<void(std::optional<QString>)>& done) {
    // The server accepted the user: the keychain and the settings end up naming the same
    // account even when the setup goes while the keychain is busy.
    withSecretService<std::optional<int>>(
        [password = entered.password]() -> std::optional<int> {
            LockedKeychainStore keychain(CloudSyncSettings::keychainPrefix);
            if (CloudSyncSettings::storePassword(keychain, password))
                return std::nullopt;
            return keychain.lastResultCode();
        },
        [self = shared_from_this(), entered, address, done](std::optional<int> refused) {
            self->checking = false;
            if (refused) {
                done(localized(QStringLiteral("CloudSyncSetupKeychainRefused")).arg(*refused));
                return;
            }
            self->useStored(entered, address, done);
        });
}

void CloudSyncSetup::Private::useStored(const CloudServerConfiguration& entered, const QString& address,
                                        const std::function<void(std::optional<QString>)>& done) {
    const CloudServerConfiguration previous = CloudSyncSettings::account(preferences);
    CloudSyncSettings::storeAccount(preferences, address, entered.user);
    CloudServerConfiguration configuration = CloudSyncSettings::account(preferences);
    configuration.password = entered.password;
    const bool sameServer = engine.enabled() && preferences.cloudSyncState() == 1 &&
                            previous.serverURL == configuration.serverURL &&
                            previous.user == configuration.user;
    if (sameServer) {
        // A new password for the same account: what is synced stays valid.
        engine.cloudKitCoordinator().container().setConfiguration(configuration);
        done(std::nullopt);
        return;
    }
    // The engine outlives the setup: it comes on even when the pane closed meanwhile.
    engine.switchServer(configuration, [&engine = engine, done] {
        engine.setEnabled(true);
        engine.applyEnabledState();
        done(std::nullopt);
    });
}

CloudSyncSetup::CloudSyncSetup(CloudKitSync& engine, LocalPreferences& preferences,
                               const QDBusConnection& bus)
    : d(std::make_shared<Private>(engine, preferences, bus)) {}

CloudSyncSetup::~CloudSyncSetup() = default;

bool CloudSyncSetup::isChecking() const {
    return d->checking;
}

void CloudSyncSetup::connect(const QString& address, const QString& user, const QString& password,
                             std::function<void(std::optional<QString>)> done) {
    if (address.trimmed().isEmpty()) {
        done(localized(QStringLiteral("CloudSyncSetupNoAddress")));
        return;
    }
    const QUrl url = CloudSyncSettings::usableServerURL(address);
    if (!url.isValid() || url.host().isEmpty()) {
        done(localized(QStringLiteral("CloudSyncSetupInsecureAddress")));
        return;
    }
    if (user.trimmed().isEmpty()) {
        done(localized(QStringLiteral("CloudSyncSetupNoUser")));
        return;
    }
    if (!secretServiceReachable(d->bus)) {
        done(localized(QStringLiteral("CloudSyncSetupNoSecretService")));
        return;
    }
    d->checking = true;
    const CloudServerConfiguration entered{url, user.trimmed(), password, {}};
    if (!password.isEmpty()) {
        d->check(entered, address, done);
        return;
    }
    // An empty field keeps the password the Secret Service holds.
    withSecretService<std::optional<QString>>(
        [] {
            return LockedKeychainStore(CloudSyncSettings::keychainPrefix).get(CloudSyncSettings::passwordKey);
        },
        [weak = std::weak_ptr<Private>(d), entered, address, done](std::optional<QString> kept) {
            const auto self = weak.lock();
            if (!self)
                return;
            // The keyring answers a dismissed unlock as it answers a missing entry; asking the
            // server with no password would blame the server's account for it.
            if (!kept || kept->isEmpty()) {
                self->checking = false;
                done(localized(QStringLiteral("CloudSyncSetupNoKeptPassword")));
                return;
            }
            CloudServerConfiguration withKept = entered;
            withKept.password = *kept;
            self->check(withKept, address, done);
        });
}

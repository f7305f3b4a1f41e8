#include "app/Classes/sync/CloudSyncSetup.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/CloudKitSync.h"
#include "app/Classes/sync/CloudSyncSettings.h"
#include "app/Classes/team/LockedKeychainStore.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/clouddb/CloudServerCheck.h"
#include "Plinth/Localization.h"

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

} // namespace

struct CloudSyncSetup::Private : std::enable_shared_from_this<CloudSyncSetup::Private> {
    Private(CloudKitSync& engine, LocalPreferences& preferences, const QDBusConnection& bus)
        : engine(engine), preferences(preferences), bus(bus) {}

    CloudKitSync& engine;
    LocalPreferences& preferences;
    QDBusConnection bus;
    LockedKeychainStore keychain{CloudSyncSettings::keychainPrefix};
    bool checking = false;

    void store(const CloudServerConfiguration& entered, const QString& address,
               const std::function<void(std::optional<QString>)>& done);
};

void CloudSyncSetup::Private::store(const CloudServerConfiguration& entered, const QString& address,
                                    const std::function<void(std::optional<QString>)>& done) {
    CloudSyncSettings settings(preferences, keychain);
    const CloudServerConfiguration previous = settings.configuration();
    if (!settings.store(address, entered.user, entered.password)) {
        done(localized(QStringLiteral("CloudSyncSetupKeychainRefused")).arg(keychain.lastResultCode()));
        return;
    }
    const CloudServerConfiguration configuration = settings.configuration();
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
    // An empty field keeps the password the Secret Service holds.
    const QString secret =
        password.isEmpty() ? d->keychain.get(CloudSyncSettings::passwordKey).value_or(QString()) : password;
    const CloudServerConfiguration entered{url, user.trimmed(), secret, {}};
    d->checking = true;
    CloudServerCheck::check(
        entered, [weak = std::weak_ptr<Private>(d), entered, address, done](CloudServerCheck::Result result) {
            const auto self = weak.lock();
            if (!self)
                return;
            self->checking = false;
            if (result.problem != CloudServerCheck::Problem::none) {
                done(problemText(result, entered.serverURL));
                return;
            }
            self->store(entered, address, done);
        });
}

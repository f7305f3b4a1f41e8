#include "app/SharedClasses/InterAppCommBridge.h"

#include "platform/interprocess/DistributedNotificationCenter.h"
#include "platform/interprocess/SessionApplications.h"
#include "Plinth/Logger.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <cerrno>
#include <utility>

namespace {

using Kind = InterAppCommBridge::NotificationKind;

const QString kPath = QStringLiteral("/example/velt/Velt3/InterApp");
const QString kInterface = QStringLiteral("example.velt.Velt3.InterApp");
const QString kHelperExecutable = QStringLiteral("Velt3_MenubarHelper");
// A helper takes a moment to claim its bus name; one started less than this long ago is
// still coming, not missing.
constexpr qint64 kHelperStartMilliseconds = 10000;

struct Notification {
    const char* name;
    // The signal's member on the bus: a notification name is no valid member name.
    const char* member;
};

// In the order of the kinds.
constexpr Notification kNotifications[] = {
    {"example.velt.Velt3LoginKillNotification", "LoginKill"},
    {"example.velt.Velt3HelperKillNotification", "HelperKill"},
    {"example.velt.Velt3.Updated.Main", "UpdatedMain"},
    {"example.velt.Velt3.Updated.Helper", "UpdatedHelper"},
};

QString member(Kind kind) {
    return QLatin1String(kNotifications[int(kind)].member);
}

} // namespace

const QString InterAppCommBridge::mainAppBundleID = QStringLiteral("example.velt.Velt3-macOS");
const QString InterAppCommBridge::loginItemBundleID =
    QStringLiteral("K9W2M7Q4XD.example.velt.Velt3LoginItem");
const QString InterAppCommBridge::helperItemBundleID = QStringLiteral("example.velt.Velt3-MenubarHelper");
const QString InterAppCommBridge::groupID = QStringLiteral("K9W2M7Q4XD.example.velt");

struct InterAppCommBridge::Private {
    GroupStorage groupStorage{groupID};
    DistributedNotificationCenter center;
    SessionApplications applications;
    bool reportedMissingHelper = false;
    QElapsedTimer sinceHelperLaunch;

    explicit Private(const QDBusConnection& bus) : center(bus, kPath, kInterface), applications(bus) {}
};

InterAppCommBridge::InterAppCommBridge(const QDBusConnection& bus) : d(std::make_unique<Private>(bus)) {}

InterAppCommBridge::~InterAppCommBridge() = default;

GroupStorage& InterAppCommBridge::groupStorage() {
    return d->groupStorage;
}

QString InterAppCommBridge::notificationName(NotificationKind notification) {
    return QLatin1String(kNotifications[int(notification)].name);
}

void InterAppCommBridge::postNotification(NotificationKind notification) {
    LOG_TO_FILE(QStringLiteral("notification: ") + notificationName(notification));
    d->center.post(member(notification));
}

std::unique_ptr<QObject> InterAppCommBridge::registerForNotification(NotificationKind notification,
                                                                     std::function<void()> handler) {
    LOG_TO_FILE(QStringLiteral("registerForNotification: ") + notificationName(notification) +
                QStringLiteral(" handler"));
    // Only the helper sends updatedMain; everything else comes from the main application.
    const QString sender = notification == Kind::updatedMain ? helperItemBundleID : mainAppBundleID;
    return d->center.addObserver(member(notification), sender, std::move(handler));
}

void InterAppCommBridge::launchHelperAppIfNeeded() {
    if (d->applications.isApplicationRunning(helperItemBundleID))
        return;
    if (d->sinceHelperLaunch.isValid() && !d->sinceHelperLaunch.hasExpired(kHelperStartMilliseconds))
        return;
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(kHelperExecutable);
    // Starting a program forks this whole process first: not worth it, each update, for a
    // helper that is not there; that is said once.
    std::optional<QString> error;
    if (const QFileInfo helper(path); !helper.isExecutable()) {
        if (std::exchange(d->reportedMissingHelper, true))
            return;
        error = qt_error_string(helper.exists() ? EACCES : ENOENT);
    } else {
        error = SessionApplications::launchApplication(path);
        if (!error)
            d->sinceHelperLaunch.start();
    }
    if (error) {
        LOG_TO_FILE(QStringLiteral("Couldn't start Helper, error: ") + *error + QLatin1Char(' ') +
                    QUrl::fromLocalFile(path).toString());
    }
}

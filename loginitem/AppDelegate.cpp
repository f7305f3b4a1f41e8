#include "loginitem/AppDelegate.h"

#include "app/SharedClasses/InterAppCommBridge.h"
#include "platform/interprocess/SessionApplications.h"
#include "Plinth/Logger.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

namespace {

const QString kMainExecutable = QStringLiteral("Velt3");
// Tells the main program that it was started at login: it shows itself without the focus.
const QString kLoginArgument = QStringLiteral("--login-item");

} // namespace

AppDelegate::AppDelegate(InterAppCommBridge& bridge) : m_bridge(bridge) {}

AppDelegate::~AppDelegate() = default;

QString AppDelegate::mainAppPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(kMainExecutable);
}

void AppDelegate::applicationDidFinishLaunching() {
    m_notificationObserver = m_bridge.registerForNotification(InterAppCommBridge::NotificationKind::loginKill,
                                                              [] { QCoreApplication::quit(); });
    if (!launchMainAppIfNeeded())
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

bool AppDelegate::launchMainAppIfNeeded() {
    if (SessionApplications(QDBusConnection::sessionBus())
            .isApplicationRunning(InterAppCommBridge::mainAppBundleID))
        return false;
    QProcess process;
    process.setProgram(mainAppPath());
    process.setArguments({kLoginArgument});
    if (!process.startDetached()) {
        Logger::log(QStringLiteral("Couldn't start Velt, error: ") + process.errorString() +
                        QLatin1Char(' ') + QUrl::fromLocalFile(process.program()).toString(),
                    __FILE__, "launchMainAppIfMeeded()", __LINE__, true);
    }
    return true;
}

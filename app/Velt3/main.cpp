// The Velt3 program: one process per desktop session, driven by its application delegate.

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/scripting/intents/IntentClient.h"
#include "app/Classes/scripting/intents/IntentsService.h"
#include "app/Classes/scripting/objects/HookScript.h"
#include "app/Classes/scripting/objects/ScriptingService.h"
#include "app/Classes/shell/AppDelegate.h"
#include "app/Classes/shell/CommandLine.h"
#include "app/Classes/shell/DetachedDialogManager.h"
#include "app/Classes/shell/SingleInstance.h"
#include "app/Classes/shell/World.h"
#include "app/SharedClasses/InterAppCommBridge.h"
#include "platform/dispatch/ThreadArenas.h"
#include "platform/interprocess/BusConnectionWatch.h"
#include "platform/session/TerminationSignals.h"
#include "Plinth/BundleVersion.h"
#include "Plinth/LocaleHelpers.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/WarningAlert.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLockFile>
#include <QtCore/QTextStream>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include "VeltBuildInfo.h"

#include <cstdio>
#include <future>
#include <thread>

int main(int argc, char** argv) {
    BusConnectionWatch::keepFailedChecksFromAborting();
    LocaleHelpers::adoptFormattingLocale();
    SetBundleVersion(QStringLiteral(VELT_VERSION), QStringLiteral(VELT_SOURCE_REVISION));
    const bool intentCall = argc > 1 && QString::fromLocal8Bit(argv[1]) == IntentClient::commandLineOption();
    // Usage and version need no window, no bus and no running program.
    if (!intentCall) {
        QStringList given;
        for (int index = 1; index < argc; ++index)
            given.append(QString::fromLocal8Bit(argv[index]));
        QTextStream out(stdout);
        if (const std::optional<int> code = CommandLine::answer(given, out))
            return *code;
    }
    // The command line's client of the running program's intents: no window system needed.
    if (intentCall) {
        QCoreApplication client(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return IntentClient::run(QDBusConnection::sessionBus(), InterAppCommBridge::mainAppBundleID,
                                 QCoreApplication::arguments().mid(2), out, err);
    }

    limitThreadArenas();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velt3"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velt3"));
    QApplication::setDesktopFileName(QStringLiteral("Velt3"));
    trimFreedPagesPeriodically(&application, std::chrono::seconds(30));
    // Reading the string table and decoding the window icon's image were a sixth of an empty
    // start's work on the main thread: a helper does both while the bus and the store are set
    // up. The first text the window asks for waits for the table if it comes sooner.
    std::future<QImage> windowIcon = std::async(std::launch::async, [] {
        Bundle::main().loadStrings();
        return QImage(QStringLiteral(":/Velt3/images/Velt3.png"));
    });
    // Only the quit command ends the program, never the closing of some window.
    QApplication::setQuitOnLastWindowClosed(false);
    // The first text measured reads the system's whole font configuration, a quarter of an empty
    // start's work on the main thread: a helper thread reads it while the bus and the store are
    // set up. Joined before the application goes.
    const std::jthread fonts([] { QFontDatabase::families(); });

    const QStringList arguments = QApplication::arguments().mid(1);
    const bool launchedAtLogin = arguments.contains(AppDelegate::loginLaunchArgument());
    const bool startedHidden = arguments.contains(AppDelegate::hiddenLaunchArgument());
    // Answers before the name is taken; the calls that come before the world exists wait for it.
    IntentsService intents(QDBusConnection::sessionBus());
    intents.registerObject();
    ScriptingService scripting(QDBusConnection::sessionBus());
    scripting.registerObject();
    SingleInstance instance(QDBusConnection::sessionBus(), InterAppCommBridge::mainAppBundleID);
    if (!instance.registerInstance() && QDBusConnection::sessionBus().isConnected()) {
        // Started at login, or by the bus, while the user has started it already: it stays
        // as it is.
        if (launchedAtLogin || startedHidden || instance.handOver(arguments))
            return 0;
        std::fputs("Velt3 is running already but does not answer.\n", stderr);
        return 1;
    }
    // The bus lets a second process through when there is none, or when the first has lost
    // its name; the data folder's lock still keeps it from opening the same store. Held by a
    // process that has ended, the lock is taken over; held for long, it stays.
    QLockFile dataFolderLock(CoreDataCoordinator::applicationSupportURL() + QStringLiteral("/Velt3.lock"));
    dataFolderLock.setStaleLockTime(0);
    if (!dataFolderLock.tryLock()) {
        std::fputs("Another Velt3 process has this data folder open.\n", stderr);
        return 1;
    }

    // Ends after the delegate, once the event loop has ended after the last save: it closes
    // the store, so that the data file alone holds everything.
    World world(std::make_unique<World::Builder>());
    AppDelegate delegate(world);
    delegate.setLaunchedAtLogin(launchedAtLogin);
    delegate.setStartsHidden(startedHidden);
    instance.openHandler = [&delegate](const QString& url) {
        delegate.applicationShouldHandleReopen();
        delegate.handleURLEvent(url);
    };
    instance.activateHandler = [&delegate] { delegate.applicationShouldHandleReopen(); };
    instance.hotkeyHandler = [&delegate](const QString& name) { delegate.performHotkeyCommand(name); };
    instance.quitHandler = [&delegate] { delegate.applicationShouldTerminate(); };
    // Without its name, later starts no longer find this process and its intents reach nobody:
    // it ends as at the end of the session rather than live on beside a second start.
    instance.lostHandler = [&delegate] {
        std::fputs("Velt3 has lost the session bus and ends.\n", stderr);
        delegate.sessionWillEnd();
    };
    TerminationSignals signals;
    QObject::connect(&signals, &TerminationSignals::received, &delegate,
                     [&delegate] { delegate.sessionWillEnd(); });

    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(windowIcon.get())));
    delegate.applicationWillFinishLaunching();
    for (const QString& url : SingleInstance::urls(arguments))
        delegate.handleURLEvent(url);
    delegate.initializeModels();
    // A first start shows the window by itself: showing it as the hot key does would hide it.
    const std::optional<QString> hotkey = CommandLine::hotkeyName(arguments);
    if (hotkey && hotkey != DetachedDialogManager::commandName(DetachedDialogManager::HotkeyAction::show))
        delegate.performHotkeyCommand(*hotkey);
    intents.setWorld(&world);
    scripting.setWorld(&world);
    HookScript hook(HookScript::defaultPath(), [](const QString& message) {
        auto* alert = new WarningAlert(qApp);
        alert->show(localized(QStringLiteral("AppleScriptErrorTitle")), QStringLiteral("WarningIcon"),
                    message, localized(QStringLiteral("okButtonTitle")), {},
                    [alert](bool, int) { alert->deleteLater(); });
    });
    world.prepare([&hook, &world] { hook.setUp(world.model(), world.timeTracker()); });
    return QApplication::exec();
}

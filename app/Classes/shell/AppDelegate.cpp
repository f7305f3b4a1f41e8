#include "app/Classes/shell/AppDelegate.h"

#include "app/Classes/controls/AccessibleWidgets.h"
#include "app/Classes/controls/ServiceSettings.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/controls/WindowCentring.h"
#include "app/Classes/controls/WindowFrames.h"
#include "app/Classes/export/GrandTotalExchange.h"
#include "app/Classes/import/Velt2AutoImporter.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/preferences/BroadcastClient.h"
#include "app/Classes/preferences/BroadcastController.h"
#include "app/Classes/preferences/BroadcastViewController.h"
#include "app/Classes/preferences/SoftwareUpdateDelegate.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/ActionButton.h"
#include "app/Classes/shell/ApplicationCommands.h"
#include "app/Classes/shell/AutostartEntry.h"
#include "app/Classes/shell/OwnURLHandler.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/sync/SyncController.h"
#include "app/SharedClasses/InterAppCommBridge.h"

#include "platform/session/SystemClockMonitor.h"
#include "Plinth/Clock.h"
#include "Plinth/DelayedAction.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/AppMover.h"
#include "PlinthWidgets/WarningAlert.h"
#include "PlinthWidgets/Workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QDesktopServices>

namespace {

AppDelegate* g_current = nullptr;

} // namespace

AppDelegate::AppDelegate(World& world)
    : m_world(world), m_window(std::make_unique<MainWindow>()),
      m_interAppCommBridge(std::make_unique<InterAppCommBridge>()), m_lastSyncDate(Clock::now()) {
    g_current = this;
    AccessibleWidgets::install();
    LocalPreferences::setDockAndMenuBarPresenter([this](int value) { applyDockAndMenuBarPresence(value); });
    m_window->setDelegate(this);
    WindowCentring::setMainWindow(m_window.get());
    m_terminationHandler = [this](bool terminate) {
        if (!terminate)
            return;
        // The menu-bar helper ends with the program.
        m_interAppCommBridge->postNotification(InterAppCommBridge::NotificationKind::helperKill);
        m_window->closeForGood();
        QCoreApplication::quit();
    };
    m_lastSync = [this](std::function<void()> done) {
        this->world().syncController().syncAll(std::move(done));
    };
    m_screenMaker = [this](MainScreen screen) { return makeProgramScreen(screen); };
    m_velt2AutoImporter = std::make_unique<Velt2AutoImporter>(world.model(), world.syncController(), [this] {
        m_window->makeKeyAndOrderFront();
        activateIgnoringOtherApps();
    });
    m_ownURLHandler = std::make_unique<OwnURLHandler>(QStringLiteral("velt"), [this](const QUrl& url) {
        handleURLEvent(url.toString(QUrl::FullyEncoded));
    });
    setupMainMenu();
}

AppDelegate::~AppDelegate() {
    m_window->setDelegate(nullptr);
    if (g_current == this) {
        g_current = nullptr;
        LocalPreferences::setDockAndMenuBarPresenter({});
        WindowCentring::setMainWindow(nullptr);
    }
}

AppDelegate* AppDelegate::current() {
    return g_current;
}

QString AppDelegate::loginLaunchArgument() {
    return QStringLiteral("--login-item");
}

QString AppDelegate::hiddenLaunchArgument() {
    return QStringLiteral("--hidden");
}

void AppDelegate::applicationWillFinishLaunching() {
    AppMover::moveIfNecessary();
    if (AppMover::isMoving())
        return;
    m_window->setTitle(localized(QStringLiteral("AppTitle")));
    setupToolbar();
}

void AppDelegate::initializeModels() {
    if (AppMover::isMoving())
        return;
    // Started by the login item: the login item may quit. Started at login, by it or by the
    // desktop's autostart entry: the window stays behind the others.
    const bool loginItemRunning = Workspace::isApplicationRunning(InterAppCommBridge::loginItemBundleID);
    if (loginItemRunning)
        m_interAppCommBridge->postNotification(InterAppCommBridge::NotificationKind::loginKill);
    if (const std::optional<QRect> frame =
            world().localPreferences().mainWindowFrame(WindowFrames::screenSetup()))
        m_window->setGeometry(WindowFrames::placed(*frame));
    // Started by the session bus for a call, nothing shows until the user asks for the window.
    if (m_startsHidden) {
        LOG_TO_FILE(QStringLiteral("Started hidden"));
    } else if (loginItemRunning || m_launchedAtLogin) {
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        m_window->show();
        m_window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    } else {
        m_window->makeKeyAndOrderFront();
        activateIgnoringOtherApps();
    }
    observeSyncEvents();
    // The cloud database's changes from other machines, and the team server's from other
    // clients, reach the program as pushes.
    world().syncController().setRemoteNotificationHandler(
        [self = QPointer<AppDelegate>(this)](const QVariantMap& userInfo) {
            if (self)
                self->didReceiveRemoteNotification(userInfo);
        });
    showScreen(MainScreen::loading);
    LOG_TO_FILE(QStringLiteral("🟢 Start App"));
    QPointer<AppDelegate> self(this);
    world().loadStores([self] {
        if (self)
            self->startUpCompleted();
    });
    NotificationController::setActionHandler(
        [self](NotificationController::Action action, const QVariantMap& userInfo) {
            if (self)
                self->userNotificationAction(action, userInfo);
        });
    // Every date and duration shown is computed again when the clock or the time zone changes.
    m_systemClockMonitor = std::make_unique<SystemClockMonitor>();
    for (auto signal : {&SystemClockMonitor::clockChanged, &SystemClockMonitor::timeZoneChanged})
        connect(m_systemClockMonitor.get(), signal, this,
                [this] { world().model().performAction(DataModel::Event::preferencesChanged); });
}

void AppDelegate::startUpCompleted() {
    LocalPreferences& preferences = world().localPreferences();
    preferences.setShowDockAndOrMenuBar(preferences.showDockAndOrMenuBar());
    if (m_currentScreen == MainScreen::loading) {
        showScreen(MainScreen::projects);
        m_velt2AutoImporter->askForImport();
        handleURL();
    }
    // One export pass follows every start while the invoicing exchange is on.
    world().grandTotalExchange().setUp();
    world().grandTotalExchange().exportDataToGrandTotal();
    startNews();
    startUpdateChecks();
    updateAutostartState();
    LOG_TO_FILE(QStringLiteral("🟢 App Started"));
    m_startUpCompleted = true;
}

void AppDelegate::startNews() {
    // Without an API host in the build the client asks nobody.
    m_broadcastClient = std::make_unique<BroadcastClient>(ServiceSettings::apiHost());
    QPointer<AppDelegate> self(this);
    m_broadcastController = std::make_unique<BroadcastController>(
        *m_broadcastClient, world().model(), world().localPreferences().defaults(),
        [self](const Broadcast& broadcast, BroadcastController::Done done) {
            if (!self || !self->m_window)
                return false;
            self->m_window->makeKeyAndOrderFront();
            self->activateIgnoringOtherApps();
            auto* sheet = new BroadcastViewController(broadcast, self->m_window.get());
            sheet->doneButtonHandler = std::move(done);
            sheet->show();
            return true;
        });
    m_broadcastController->checkForBroadcasts();
}

void AppDelegate::startUpdateChecks() {
    // Without an API host in the build the delegate asks nobody.
    auto* updates = new SoftwareUpdateDelegate(ServiceSettings::apiHost(), this);
    updates->addObserver(
        this,
        [this](EventProtocol*, const QVariant& data) {
            const QVariantMap update = data.toMap();
            auto* alert = new WarningAlert(this);
            WarningAlert::Options options;
            options.cancelButtonTitle = localized(QStringLiteral("closeButtonTitle"));
            options.window = m_window.get();
            const QUrl page = update.value(QStringLiteral("url")).toUrl();
            alert->show(localized(QStringLiteral("AppTitle")), QStringLiteral("InfoIcon"),
                        localized(QStringLiteral("UpdateAvailableMessage"))
                            .arg(update.value(QStringLiteral("version")).toString()),
                        localized(QStringLiteral("UpdateAvailableButton")), options,
                        [alert, page](bool open, int) {
                            alert->deleteLater();
                            if (open)
                                QDesktopServices::openUrl(page);
                        });
        },
        SoftwareUpdateDelegate::Event::updateAvailable);
    updates->startAutomaticChecks();
}

void AppDelegate::updateAutostartState() {
    // At login the desktop starts the login item beside the program, which starts the program
    // unless it runs already.
    AutostartEntry entry(
        InterAppCommBridge::loginItemBundleID,
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Velt3_LoginItem")));
    if (!entry.setEnabled(world().localPreferences().systemAutoStart()))
        LOG_TO_FILE(QStringLiteral("SMLoginItemSetEnabled.ERROR"));
}

void AppDelegate::activateIgnoringOtherApps() {
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::setTerminationHandlerForTesting(std::function<void(bool)> handler) {
    m_terminationHandler = std::move(handler);
}

void AppDelegate::setLastSyncForTesting(std::function<void(std::function<void()>)> sync) {
    m_lastSync = std::move(sync);
}

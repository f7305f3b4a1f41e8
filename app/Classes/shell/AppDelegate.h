#pragma once

#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/controls/ScreenViewController.h"
#include "app/Classes/export/ExportPluginCatalog.h"
#include "app/Classes/shell/MainScreen.h"
#include "app/Classes/shell/MainWindow.h"
#include "app/SharedClasses/NotificationController.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>

class AboutWindow;
class ActionButton;
class BroadcastClient;
class BroadcastController;
class ApplicationCommands;
class DelayedAction;
class Form;
class InterAppCommBridge;
class DetachedWindow;
class PreferencesViewController;
struct TeamFormServices;
class ProgressAlert;
class QAction;
class QMenu;
class SegmentedControl;
class SyncSpinner;
class SystemClockMonitor;
class OwnURLHandler;
class Velt2AutoImporter;
class WarningAlert;
class World;

// Drives the program from start to end: the launch and the start-up after the store has
// loaded, the main window with its screens, toolbar and menu, the command URLs and the
// answers to notifications, the alerts of sync and team failures, and quitting. Main
// thread only.
class AppDelegate : public QObject, public ScreenViewControllerSubtitleDelegate, public MainWindowDelegate {
public:
    // `world` is the program's environment; it outlives the delegate.
    explicit AppDelegate(World& world);
    ~AppDelegate() override;

    // The application's delegate while one exists.
    static AppDelegate* current();

    MainWindow* window() const { return m_window.get(); }
    World& world() const { return m_world; }

    // The argument with which the desktop's autostart entry starts the program at login.
    static QString loginLaunchArgument();
    // Started at login: the window stays behind the others. Before the launch.
    void setLaunchedAtLogin(bool launched) { m_launchedAtLogin = launched; }
    // Started by the session bus for a call: the window stays hidden until asked for.
    static QString hiddenLaunchArgument();
    void setStartsHidden(bool hidden) { m_startsHidden = hidden; }
    // Launch, in this order. The second loads the store; the start-up completion follows
    // once it has loaded.
    void applicationWillFinishLaunching();
    void initializeModels();
    bool hasCompletedStartUp() const { return m_startUpCompleted; }

    // Navigation: the screens of the main window, the windows beside it and the popovers
    // under the toolbar.
    MainScreen currentScreen() const { return m_currentScreen; }
    void showScreen(MainScreen screen);
    // The action of the toolbar's controls and of menu items that open a screen: a tag that
    // is a screen's raw value shows it.
    void toolbarButtonClicked(int tag);
    SegmentedControl* mainSegmentedControl() const { return m_mainSegmentedControl; }
    SegmentedControl* actionSegmentedControl() const { return m_actionSegmentedControl; }
    SegmentedControl* preferencesSegmentedControl() const { return m_preferencesSegmentedControl; }
    QWidget* detachedWindow(MainScreen screen) const;
    MainMenuItemDelegate* mainMenuItemDelegate() const;

    // Command URLs. A text that is no URL is ignored; a URL received while the store loads
    // waits for the start-up.
    void handleURLEvent(const QString& text);
    void handleURL();
    // A hot-key command from the command line (`--hotkey NAME`): what that hot key does, once
    // the store has loaded. A name that is no command is ignored.
    void performHotkeyCommand(const QString& name);
    // The plug-in's authorisation is stored: the export window is built anew.
    void closeExportWindow();
    // The button the user pressed in one of the program's notifications.
    void userNotificationAction(NotificationController::Action action, const QVariantMap& userInfo);
    // Registered for pushes: the token goes to the team server while signed in.
    void didRegisterForRemoteNotifications(const QByteArray& deviceToken);
    // A push arrived: its sync runs, then the reminders are rebuilt.
    void didReceiveRemoteNotification(const QVariantMap& userInfo);
    // The token as lower-case hexadecimal text, two digits a byte.
    static QString deviceTokenText(const QByteArray& deviceToken);

    // The windows.
    void windowDidBecomeMain() override;
    void windowDidResignMain() override;
    void windowShouldClose() override;
    // The preferences window closes: the store is saved a second later, and the first time
    // the user is asked about usage figures and crash reports.
    void preferencesWindowWillClose();
    void subtitleChanged(const QString& subtitle) override;
    // The program was started again while it runs: its window comes to the front.
    void applicationShouldHandleReopen();
    // The Dock and menu-bar choice: 2 keeps the window out of the task bar, 0 and 1 put it back.
    void applyDockAndMenuBarPresence(int value);
    void openPrivacyClicked();

    // Quitting: asks first while a timer runs, saves, waits for a last sync (at most 10 s)
    // and then ends the program; the answer comes later in every case.
    void applicationShouldTerminate();
    // The desktop session is ending, or the program was told to end from outside: it saves,
    // waits for a last sync as a quit does and ends without asking.
    void sessionWillEnd();
    WarningAlert* terminateAppAlert() const { return m_terminateAppAlert.get(); }
    DelayedAction* terminateAppDelayWorker() const { return m_terminateAppDelayWorker.get(); }

    // The main menu.
    QAction* menuItem(MainMenuItem item) const;
    bool validateMenuItem(QAction* item);
    void menuNeedsUpdate(QMenu* menu);
    void menuBarItemClicked(QAction* item);
    // Opens the help pages in the browser; without one, an alert gives their address.
    void showHelp();
    // One About window at a time: an open one comes to the front.
    void showAbout();
    AboutWindow* aboutWindow() const;

    // Sync and team status in the toolbar.
    SyncSpinner* syncSpinner() const { return m_syncSpinner; }
    ActionButton* syncErrorButton() const { return m_syncErrorButton; }
    bool hasSyncErrors() const { return !m_syncErrors.isEmpty(); }
    ProgressAlert* progressAlert() const { return m_progressAlert; }

    // For tests: how the answer to a quit reaches the application (by default a yes ends the
    // event loop), the last sync before quitting, and the fallback's delay.
    void setTerminationHandlerForTesting(std::function<void(bool terminate)> handler);
    void setLastSyncForTesting(std::function<void(std::function<void()> done)> sync);
    void setTerminateFallbackDelayForTesting(double seconds) { m_terminateFallbackDelay = seconds; }
    // How the help pages reach the browser; true when one took them.
    void setHelpOpenerForTesting(std::function<bool(const QUrl& url)> opener) {
        m_openHelp = std::move(opener);
    }

    // Makes the controller of the projects, records, statistics or team screen on first use;
    // none for any other screen.
    using ScreenMaker = std::function<std::shared_ptr<ScreenViewController>(MainScreen screen)>;
    void setScreenMaker(ScreenMaker maker) { m_screenMaker = std::move(maker); }

    // Writes or removes the autostart entry by "systemAutoStart"; a refusal is logged.
    void updateAutostartState();
    // Looks for a newer version twice a day and tells the user; installs nothing.
    void startUpdateChecks();
    // The news controller, from the end of the start-up on; none before.
    BroadcastController* broadcastController() const { return m_broadcastController.get(); }
    // Offers the previous major version's data once a run and imports it on its call-back.
    Velt2AutoImporter& velt2AutoImporter() const { return *m_velt2AutoImporter; }

private:
    void startUpCompleted();
    // Asks for news now and whenever the window comes back after a day.
    void startNews();
    void setupToolbar();
    void setupMainMenu();
    void fillOptionsBar(ScreenViewController& screen);
    std::shared_ptr<ScreenViewController> makeProgramScreen(MainScreen screen);
    std::shared_ptr<ScreenViewController> makeScreen(MainScreen screen);
    // What the team's screen and dialogs work with; signing out goes through the logout screen.
    TeamFormServices teamFormServices();
    void showInMainWindow(MainScreen screen, const std::shared_ptr<ScreenViewController>& controller,
                          const QString& title, int segment);
    // Opens the form under the team segment, unless it is the kind of form that the
    // navigation has just closed: asking again for it only closes it.
    void showPopover(std::shared_ptr<Form> form, std::optional<std::type_index> closedForm);
    // Says `notice` in the sign-in form: the one open, or a new one in place of any other
    // popover.
    void showLoginNotice(const QString& notice);
    // The form the screen's popover shows; none without one.
    static std::shared_ptr<Form> popoverForm(ScreenViewController& screen);
    // Its kind.
    static std::optional<std::type_index> shownPopoverForm(ScreenViewController& screen);
    // The export screen in a window of its own, made once while it is open.
    void showExportWindow();
    // The import form in a window of its own, closed when the form closes.
    void showImportWindow();
    // At most one preferences window: an open one comes to the front.
    void showPreferencesWindow();
    ScreenViewController* currentScreenController() const;
    void activateIgnoringOtherApps();

    void observeSyncEvents();
    void startSyncSpinner();
    void stopSyncSpinner();
    // Whose failure an error of the toolbar is: the cloud's go once cloud sync is off or
    // syncs again without one.
    enum class SyncErrorSource { cloud, other };
    void recordSyncError(std::function<void()> click, SyncErrorSource source = SyncErrorSource::other);
    void forgetSyncErrors(SyncErrorSource source);
    void showErrorButtonIfNeeded();
    void showTeamError(const QString& messageKey, const QString& iconName);
    void showRestoreProgress(const QVariant& data);
    void closeRestoreProgress();

    void finishTermination(bool quit);
    // `round` is the quit the answer belongs to; an answer to an earlier one is dropped.
    void replyToApplicationShouldTerminate(int round, bool terminate);
    void showConsentPrompt();

    World& m_world;
    // The export plug-ins the export window lists; made with that window, outlives it.
    std::unique_ptr<ExportPluginCatalog> m_exportPlugins;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<BroadcastClient> m_broadcastClient;
    std::unique_ptr<BroadcastController> m_broadcastController;
    // The commands of the main window's menu that answer in every window; gone before the menu.
    std::unique_ptr<ApplicationCommands> m_applicationCommands;
    // The identifiers of the other programs, the group suite and the notifications to them.
    std::unique_ptr<InterAppCommBridge> m_interAppCommBridge;
    QPointer<QObject> m_mainMenuItemDelegateObject;
    MainMenuItemDelegate* m_mainMenuItemDelegate = nullptr;
    std::shared_ptr<ScreenViewController> m_projectScreen;
    std::shared_ptr<ScreenViewController> m_recordsScreen;
    std::shared_ptr<ScreenViewController> m_statisticsScreen;
    std::shared_ptr<ScreenViewController> m_teamScreen;
    QPointer<DetachedWindow> m_importWindow;
    QPointer<DetachedWindow> m_exportWindow;
    QPointer<PreferencesViewController> m_preferencesWindow;
    QPointer<AboutWindow> m_aboutWindow;
    std::unique_ptr<DelayedAction> m_terminateAppDelayWorker;
    std::unique_ptr<WarningAlert> m_terminateAppAlert;
    SegmentedControl* m_mainSegmentedControl = nullptr;
    SegmentedControl* m_actionSegmentedControl = nullptr;
    SegmentedControl* m_preferencesSegmentedControl = nullptr;
    MainScreen m_currentScreen = MainScreen::loading;
    ProgressAlert* m_progressAlert = nullptr;
    SyncSpinner* m_syncSpinner = nullptr;
    ActionButton* m_syncErrorButton = nullptr;
    // Since the last sync started, oldest first; a click on the button tells the latest.
    QList<std::pair<SyncErrorSource, std::function<void()>>> m_syncErrors;
    // The last sync started because the main window became main.
    QDateTime m_lastSyncDate;
    std::unique_ptr<SystemClockMonitor> m_systemClockMonitor;
    std::unique_ptr<Velt2AutoImporter> m_velt2AutoImporter;
    std::unique_ptr<OwnURLHandler> m_ownURLHandler;
    bool m_startUpCompleted = false;
    bool m_launchedAtLogin = false;
    bool m_startsHidden = false;
    bool m_terminationPending = false;
    bool m_terminationAnswered = false;
    int m_terminationRound = 0;
    double m_terminateFallbackDelay = 10.0;
    std::function<void(bool)> m_terminationHandler;
    std::function<void(std::function<void()>)> m_lastSync;
    ScreenMaker m_screenMaker;
    std::function<bool(const QUrl& url)> m_openHelp;
    QHash<int, QAction*> m_menuItems;
};

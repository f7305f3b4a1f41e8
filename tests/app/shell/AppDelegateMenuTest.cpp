#include "AppDelegateFixture.h"

#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/AboutWindow.h"
#include "app/Classes/shell/DetachedDialogManager.h"
#include "app/SharedClasses/WidgetHostLauncher.h"
#include "Plinth/BundleVersion.h"
#include "Plinth/Localization.h"

#include <QtDBus/QDBusConnection>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

// The widget host as the program finds it on the bus.
class FakeWidgetHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.velt.Velt3Widgets")
public:
    int chooserShown = 0;

public Q_SLOTS:
    Q_SCRIPTABLE void Choose() { ++chooserShown; }
};

namespace {

class AppDelegateMenuTest : public AppDelegateFixture {
protected:
    void SetUp() override {
        AppDelegateFixture::SetUp();
        launch();
    }

    // Opens every menu as the menu bar would: first the look, then the enabling.
    void openMenus() {
        for (QAction* top : delegate->window()->menuBar()->actions())
            if (QMenu* menu = top->menu())
                Q_EMIT menu->aboutToShow();
    }
    QAction* item(MainMenuItem command) const { return delegate->menuItem(command); }
    // The Help menu's item with the title of `key`.
    QAction* helpItem(const char* key) const {
        for (QAction* top : delegate->window()->menuBar()->actions())
            if (top->text() == localized(QStringLiteral("MainMenuHelp")))
                for (QAction* action : top->menu()->actions())
                    if (action->text() == localized(QLatin1String(key)))
                        return action;
        return nullptr;
    }
};

} // namespace

TEST_F(AppDelegateMenuTest, theTeamItemsFollowTheSignedInMember) {
    struct Case {
        const char* sentence;
        std::optional<TeamMember::Role> role;
        bool loginShown, logoutShown, teamShown, teamEnabled, memberShown, memberEnabled;
    };
    const Case cases[] = {
        {"signed out", std::nullopt, true, false, true, false, false, false},
        {"an administrator", TeamMember::Role::admin, false, true, true, true, false, true},
        {"a member without admin rights", TeamMember::Role::user, false, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        world->teamSession().setMember(c.role ? std::optional(member(*c.role)) : std::nullopt);
        openMenus();
        EXPECT_EQ(item(MainMenuItem::teamLogin)->isVisible(), c.loginShown) << c.sentence;
        EXPECT_EQ(item(MainMenuItem::teamLogout)->isVisible(), c.logoutShown) << c.sentence;
        EXPECT_EQ(item(MainMenuItem::team)->isVisible(), c.teamShown) << c.sentence;
        EXPECT_EQ(delegate->validateMenuItem(item(MainMenuItem::team)), c.teamEnabled) << c.sentence;
        EXPECT_EQ(item(MainMenuItem::teamMember)->isVisible(), c.memberShown) << c.sentence;
        EXPECT_EQ(delegate->validateMenuItem(item(MainMenuItem::teamMember)), c.memberEnabled) << c.sentence;
    }
    // The member's item opens the member's own settings.
    world->teamSession().setMember(member(TeamMember::Role::user));
    world->teamSession().setTeamName(QStringLiteral("Crew"));
    item(MainMenuItem::teamMember)->trigger();
    EXPECT_EQ(popoverTitle(), localized(QStringLiteral("TeamEditMemberSelf")) + QStringLiteral(" (Crew)"));
}

TEST_F(AppDelegateMenuTest, theScreenInFrontAnswersForEveryOtherItem) {
    FakeScreen* projects = screens[MainScreen::projects];
    projects->disabled = {static_cast<int>(MainMenuItem::newSubtask), static_cast<int>(MainMenuItem::paste)};
    openMenus();
    EXPECT_FALSE(item(MainMenuItem::newSubtask)->isEnabled());
    EXPECT_FALSE(item(MainMenuItem::paste)->isEnabled());
    EXPECT_TRUE(item(MainMenuItem::newTask)->isEnabled());
    // The screen updates the items the application leaves to it, never the team or revenue items.
    for (MainMenuItem own : {MainMenuItem::undo, MainMenuItem::newCategory, MainMenuItem::statistics})
        EXPECT_TRUE(projects->updated.contains(static_cast<int>(own)));
    for (MainMenuItem other : {MainMenuItem::teamLogin, MainMenuItem::showRevenue, MainMenuItem::team})
        EXPECT_FALSE(projects->updated.contains(static_cast<int>(other)));

    // Closed, the items are reachable by their shortcuts again; a disabled one does nothing.
    for (QAction* top : delegate->window()->menuBar()->actions())
        if (QMenu* menu = top->menu())
            Q_EMIT menu->aboutToHide();
    EXPECT_TRUE(item(MainMenuItem::newSubtask)->isEnabled());
    item(MainMenuItem::newSubtask)->trigger();
    item(MainMenuItem::paste)->trigger();
    EXPECT_TRUE(projects->actions.isEmpty());
    EXPECT_TRUE(projects->performed.isEmpty());

    // Without a screen that answers (the loading screen), everything but the team is enabled.
    AppDelegate loading(*world);
    EXPECT_TRUE(loading.validateMenuItem(loading.menuItem(MainMenuItem::newSubtask)));
    EXPECT_TRUE(loading.validateMenuItem(loading.menuItem(MainMenuItem::paste)));
    EXPECT_FALSE(loading.validateMenuItem(loading.menuItem(MainMenuItem::team)));
}

TEST_F(AppDelegateMenuTest, theCommandsReachTheScreenTheyBelongTo) {
    struct Case {
        MainMenuItem command;
        MainScreen screen;
        std::pair<int, int> action;
    };
    const Case cases[] = {
        {MainMenuItem::newCategory, MainScreen::projects, {0, 5}},
        {MainMenuItem::newProject, MainScreen::projects, {1, 5}},
        {MainMenuItem::newTask, MainScreen::projects, {2, 5}},
        {MainMenuItem::newSubtask, MainScreen::projects, {4, 5}},
        {MainMenuItem::showDashboard, MainScreen::projects, {13, 5}},
        {MainMenuItem::newRecord, MainScreen::records, {0, 5}},
    };
    for (const Case& c : cases) {
        delegate->showScreen(MainScreen::statistics);
        item(c.command)->trigger();
        delegate->showScreen(c.screen);
        FakeScreen* screen = screens[c.screen];
        EXPECT_TRUE(screen->actions.isEmpty()) << "another screen in front: nothing";
        item(c.command)->trigger();
        EXPECT_EQ(screen->actions, (QList<std::pair<int, int>>{c.action})) << static_cast<int>(c.command);
        screen->actions.clear();
    }
    // The screen's own commands go to the screen in front.
    item(MainMenuItem::copy)->trigger();
    item(MainMenuItem::showTimes)->trigger();
    EXPECT_EQ(screens[MainScreen::records]->performed,
              (QList<int>{static_cast<int>(MainMenuItem::copy), static_cast<int>(MainMenuItem::showTimes)}));
}

TEST_F(AppDelegateMenuTest, theRevenueItemSwitchesEveryScreenBetweenHoursAndRevenue) {
    QObject receiver;
    int announced = 0;
    world->model().addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { ++announced; },
        DataModel::Event::preferencesChanged);
    const bool before = world->localPreferences().showRevenue();
    item(MainMenuItem::showRevenue)->trigger();
    EXPECT_EQ(world->localPreferences().showRevenue(), !before);
    openMenus();
    EXPECT_EQ(item(MainMenuItem::showRevenue)->isChecked(), !before);
    item(MainMenuItem::showRevenue)->trigger();
    EXPECT_EQ(world->localPreferences().showRevenue(), before);
    EXPECT_EQ(announced, 2);
}

TEST_F(AppDelegateMenuTest, aCommandBringsAHiddenWindowBack) {
    delegate->window()->hide();
    item(MainMenuItem::statistics)->trigger();
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_EQ(delegate->currentScreen(), MainScreen::statistics);
}

TEST_F(AppDelegateMenuTest, theApplicationsShortcutsWorkInEveryWindowOfTheProgram) {
    struct Case {
        const char* sentence;
        std::function<QWidget*()> open;
    };
    DetachedDialogManager& dialogs = world->detachedDialogManager();
    const Case cases[] = {
        {"the import window",
         [&] {
             delegate->showScreen(MainScreen::importData);
             return delegate->detachedWindow(MainScreen::importData);
         }},
        {"a dialog over other programs",
         [&]() -> QWidget* {
             dialogs.openTimeEntryDialog();
             return dialogs.detachedWindows().value(0);
         }},
        {"a dialog while the main window is hidden",
         [&]() -> QWidget* {
             delegate->window()->hide();
             dialogs.openTimeEntryDialog();
             return dialogs.detachedWindows().value(0);
         }},
        // Closed the first time, the preferences leave a prompt over the main window.
        {"a dialog opened after the preferences window was closed",
         [&]() -> QWidget* {
             delegate->showScreen(MainScreen::preferences);
             delegate->detachedWindow(MainScreen::preferences)->close();
             EXPECT_EQ(visibleAlerts().size(), 1) << "the prompt";
             dialogs.openTimeEntryDialog();
             return dialogs.detachedWindows().value(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        replies.clear();
        delegate->showScreen(MainScreen::projects);
        QWidget* window = c.open();
        ASSERT_TRUE(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
        EXPECT_EQ(delegate->currentScreen(), MainScreen::statistics);
        // A screen's own command acts only where the screen shows: the copy is the window's own.
        ASSERT_TRUE(screens[MainScreen::statistics]);
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(screens[MainScreen::statistics]->performed.isEmpty());

        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !replies.isEmpty(); }));
        EXPECT_EQ(replies, QList<bool>{true}) << "the quit";
        dialogs.closeAllDetachedWindows();
        window->close();
    }
}

TEST_F(AppDelegateMenuTest, theWindowMenuOffersTheWidgetsAndSaysWhenTheyCannotBeOpened) {
    QAction* addWidget = nullptr;
    for (QAction* top : delegate->window()->menuBar()->actions())
        if (top->text() == localized(QStringLiteral("MainMenuWindow")) && top->menu())
            addWidget = top->menu()->actions().value(0);
    ASSERT_TRUE(addWidget);
    EXPECT_EQ(addWidget->text(), localized(QStringLiteral("WidgetAddWidget")));

    // Beside the test program there is no widget host to start.
    addWidget->trigger();
    ASSERT_EQ(visibleAlerts().size(), 1);
    EXPECT_TRUE(visibleAlerts().first()->text().startsWith(
        localized(QStringLiteral("WidgetHostNotStarted")).arg(QString()).trimmed()));
    visibleAlerts().first()->close();

    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeWidgetHost host;
    ASSERT_TRUE(
        bus.registerObject(WidgetHostLauncher::objectPath(), &host, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(WidgetHostLauncher::serviceName()));
    addWidget->trigger();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return host.chooserShown == 1; }));
    EXPECT_TRUE(visibleAlerts().isEmpty());
    bus.unregisterService(WidgetHostLauncher::serviceName());
    bus.unregisterObject(WidgetHostLauncher::objectPath());
}

TEST_F(AppDelegateMenuTest, theHelpItemOpensTheHelpPagesOrSaysWhereTheyAreWithoutABrowser) {
    QAction* help = helpItem("MainMenuHelpItem");
    ASSERT_TRUE(help);
    const QString address = localized(QStringLiteral("SupportURL"));
    QList<QUrl> opened;
    bool browser = false;
    delegate->setHelpOpenerForTesting([&](const QUrl& url) {
        opened << url;
        return browser;
    });
    help->trigger();
    const QList<QMessageBox*> alerts = visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->text(), localized(QStringLiteral("HelpNoBrowserTitle")));
    EXPECT_TRUE(alerts.first()->informativeText().contains(address));
    // The address can be copied into a browser by hand.
    const auto* message = alerts.first()->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->textInteractionFlags() & Qt::TextSelectableByMouse);
    alerts.first()->accept();
    TestSupport::spinFor(400);

    browser = true;
    help->trigger();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(address), QUrl(address)}));
    EXPECT_TRUE(visibleAlerts().isEmpty());
}

TEST_F(AppDelegateMenuTest, theAboutItemNamesTheVersionAndTheLibrariesWithTheirLicences) {
    SetBundleVersion(QStringLiteral("3.4.5"), QStringLiteral("0123456789ab"));
    QAction* about = helpItem("MainMenuAbout");
    ASSERT_TRUE(about);
    about->trigger();
    AboutWindow* window = delegate->aboutWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->versionLabel()->text(), QStringLiteral("Version 3.4.5 (0123456789ab)"));
    QMap<QString, QString> licences;
    for (int row = 0; row < window->libraryList()->topLevelItemCount(); ++row)
        licences.insert(window->libraryList()->topLevelItem(row)->text(0),
                        window->libraryList()->topLevelItem(row)->text(1));
    EXPECT_EQ(licences.value(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())),
              QStringLiteral("LGPL-3.0-only"));
    EXPECT_EQ(licences.value(QStringLiteral("SQLite")), QStringLiteral("blessing (public domain)"));
    EXPECT_EQ(licences.size(), AboutWindow::libraries().size());
    for (const QString& licence : licences)
        EXPECT_FALSE(licence.isEmpty());
    // Asked again, the open window comes to the front: there is one.
    about->trigger();
    EXPECT_EQ(delegate->aboutWindow(), window);
    SetBundleVersion(QString(), QString());
}

#include "AppDelegateMenuTest.moc"

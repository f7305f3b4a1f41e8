#include "AppDelegateFixture.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/AutostartEntry.h"
#include "app/Classes/shell/LoadingViewController.h"
#include "app/Classes/shell/SingleInstance.h"
#include "app/SharedClasses/InterAppCommBridge.h"

#include "Plinth/Localization.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

using AppDelegateLaunchTest = AppDelegateFixture;

TEST_F(AppDelegateLaunchTest, showsTheLoadingScreenUntilTheStartUpShowsTheProjects) {
    world->localPreferences().setSystemAutoStart(true);
    delegate->applicationWillFinishLaunching();
    EXPECT_EQ(delegate->window()->title(), localized(QStringLiteral("AppTitle")));
    // A URL that opened the program arrives before the store has loaded: it waits.
    delegate->handleURLEvent(QStringLiteral("velt://time_entry/E-7"));
    delegate->initializeModels();
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_EQ(delegate->currentScreen(), MainScreen::loading);
    EXPECT_TRUE(dynamic_cast<LoadingViewController*>(delegate->window()->contentViewController().get()));
    EXPECT_EQ(world->lastURL(), QUrl(QStringLiteral("velt://time_entry/E-7")));
    EXPECT_FALSE(delegate->hasCompletedStartUp());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return delegate->hasCompletedStartUp(); }));
    // The projects screen came first, then the URL showed the records.
    ASSERT_TRUE(screens.count(MainScreen::projects));
    EXPECT_EQ(delegate->currentScreen(), MainScreen::records);
    EXPECT_EQ(shownScreen(), screens[MainScreen::records]);
    EXPECT_EQ(world->lastURL(), QUrl(QStringLiteral("velt://time_entry/E-7")))
        << "the records screen reads it";
    // The login item follows the setting.
    EXPECT_TRUE(AutostartEntry(InterAppCommBridge::loginItemBundleID, QCoreApplication::applicationFilePath())
                    .isEnabled());
}

TEST_F(AppDelegateLaunchTest, aWorldPreparedBeforeRunsTheStartUpAtOnce) {
    startedWorld();
    delegate->applicationWillFinishLaunching();
    delegate->initializeModels();
    EXPECT_TRUE(delegate->hasCompletedStartUp());
    EXPECT_EQ(delegate->currentScreen(), MainScreen::projects);
}

TEST_F(AppDelegateLaunchTest, theDockChoiceTakesTheWindowOutOfTheTaskBarOnlyWhileTheDelegateIsThere) {
    launch();
    LocalPreferences& preferences = world->localPreferences();
    preferences.setShowDockAndOrMenuBar(2);
    EXPECT_EQ(preferences.showDockAndOrMenuBar(), 2);
    EXPECT_TRUE(delegate->window()->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(delegate->window()->isVisible());
    preferences.setShowDockAndOrMenuBar(1);
    EXPECT_EQ(preferences.showDockAndOrMenuBar(), 1);
    EXPECT_FALSE(delegate->window()->windowFlags().testFlag(Qt::Tool));

    delegate.reset();
    preferences.setShowDockAndOrMenuBar(2);
    EXPECT_EQ(preferences.showDockAndOrMenuBar(), 1) << "without the application nothing is stored";
}

TEST_F(AppDelegateLaunchTest, comingBackToTheWindowCountsAsActiveOnceAnHour) {
    world->localPreferences().setTrackingEnabled(true);
    launch();
    // The launch brought the window to the front: the hour starts there.
    Clock::advanceForTesting(3600);
    sent.clear();
    delegate->windowDidBecomeMain();
    delegate->windowDidBecomeMain();
    Clock::advanceForTesting(1800);
    delegate->windowDidBecomeMain();
    Clock::advanceForTesting(1800);
    delegate->windowDidBecomeMain();
    EXPECT_EQ(sent, (QStringList{"macOS/active", "macOS/active"}));
}

TEST_F(AppDelegateLaunchTest, startedByTheLoginItemItTellsItToQuitAndStaysBehind) {
    // The login item runs; this program owns its own name, as the notification's receivers check.
    QDBusConnection loginItemBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("login item"));
    ASSERT_TRUE(loginItemBus.registerService(InterAppCommBridge::loginItemBundleID));
    SingleInstance program(QDBusConnection::sessionBus(), InterAppCommBridge::mainAppBundleID);
    ASSERT_TRUE(program.registerInstance());
    InterAppCommBridge loginItem(loginItemBus);
    bool toldToQuit = false;
    const auto observer = loginItem.registerForNotification(InterAppCommBridge::NotificationKind::loginKill,
                                                            [&] { toldToQuit = true; });

    delegate->applicationWillFinishLaunching();
    delegate->initializeModels();
    EXPECT_EQ(delegate->currentScreen(), MainScreen::loading);
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return toldToQuit; }));
    loginItemBus.unregisterService(InterAppCommBridge::loginItemBundleID);
    QDBusConnection::disconnectFromBus(QStringLiteral("login item"));
}

// Whether the window then stays behind is the window manager's to decide; the offscreen
// platform activates every window it shows.
TEST_F(AppDelegateLaunchTest, theDesktopStartsTheLoginItemBesideItAtLogin) {
    world->localPreferences().setSystemAutoStart(true);
    delegate->setLaunchedAtLogin(true);
    launch();
    EXPECT_TRUE(delegate->window()->isVisible());
    const QString loginItem =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Velt3_LoginItem"));
    const AutostartEntry entry(InterAppCommBridge::loginItemBundleID, loginItem);
    EXPECT_TRUE(QString::fromUtf8(TestSupport::readFile(entry.path()))
                    .contains(QStringLiteral("\nExec=\"%1\"\n").arg(loginItem)));
}

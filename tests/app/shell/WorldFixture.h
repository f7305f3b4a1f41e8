#pragma once

#include "app/Classes/controls/AnalyticsClient.h"
#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/menubar/MenubarManager.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/preferences/BackupDaemon.h"
#include "app/Classes/reminders/ReminderController.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/AlertsController.h"
#include "app/Classes/shell/CrashesTracker.h"
#include "app/Classes/shell/DetachedDialogManager.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/shortcuts/ShortcutsController.h"
#include "app/Classes/sync/calendar/CalendarSync.h"
#include "app/Classes/sync/CloudSyncSettings.h"
#include "app/Classes/sync/SharedDataCoordinatorApp.h"
#include "app/Classes/sync/SyncController.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/LockedKeychainStore.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/team/TeamSync.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "app/SharedClasses/ApplicationControl.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/NotificationController.h"
#include "platform/session/DockTile.h"
#include "platform/session/UserActivityMonitor.h"
#include "Plinth/Clock.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/GlobalHotKeyManager.h"

#include "FakeRunningApplications.h"
#include "TestSupport.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

// The screen views the analytics client would send.
class RecordingAnalyticsClient : public AnalyticsClient {
public:
    explicit RecordingAnalyticsClient(QStringList& sent) : AnalyticsClient({}), m_sent(sent) {}
    void trackScreenView(const QStringList& path) override { m_sent.append(path.join(QLatin1Char('/'))); }

private:
    QStringList& m_sent;
};

// The desktop session as a test wants it: no idle time, no badge, warnings only recorded.
class QuietActivity : public UserActivityMonitor {
public:
    std::optional<double> secondsSinceLastInput() override { return 0; }
};
class QuietDockTile : public DockTile {
public:
    void setBadgeLabel(const std::optional<QString>&) override {}
};
class RecordingApplication : public ApplicationControl {
public:
    void showMainWindow() override { calls << "show"; }
    void terminate() override { calls << "terminate"; }
    QStringList calls;
};
class RecordingAlertPresenter : public AlertPresenter {
public:
    void showAlert(const QString& title, const QString&, const QString&, const QString&) override {
        shown.append(title);
    }
    QStringList shown;
};

// The program's builder over the test's settings file, naming each object as it makes it.
class TestBuilder : public World::Builder {
public:
    TestBuilder(const UserDefaults& defaults, QStringList& made, QStringList& sent)
        : World::Builder(defaults), m_made(made), m_sent(sent) {}

    std::shared_ptr<TeamSession> makeTeamSession() override {
        m_made << "teamSession";
        return Builder::makeTeamSession();
    }
    std::shared_ptr<LocalPreferences> makeLocalPreferences() override {
        m_made << "localPreferences";
        return Builder::makeLocalPreferences();
    }
    std::unique_ptr<DataModel> makeDataModel(std::shared_ptr<LocalPreferences> localPreferences,
                                             std::shared_ptr<TeamSession> teamSession) override {
        m_made << "model";
        preferencesInitializedBeforeModel = localPreferences->isInitialized();
        return Builder::makeDataModel(std::move(localPreferences), std::move(teamSession));
    }
    std::unique_ptr<CloudKitCoordinator>
    makeCloudKitCoordinator(LocalPreferences& localPreferences) override {
        m_made << "cloudKitCoordinator";
        return Builder::makeCloudKitCoordinator(localPreferences);
    }
    std::unique_ptr<AnalyticsTracker> makeAnalyticsTracker(DataModel& model) override {
        m_made << "analyticsTracker";
        return std::make_unique<AnalyticsTracker>(model, defaults(),
                                                  std::make_unique<RecordingAnalyticsClient>(m_sent));
    }
    std::unique_ptr<CrashesTracker> makeCrashesTracker(DataModel& model) override {
        m_made << "crashesTracker";
        return Builder::makeCrashesTracker(model);
    }
    std::unique_ptr<TimeTracker> makeTimeTracker(DataModel& model, TeamSession& teamSession) override {
        m_made << "timeTracker";
        return std::make_unique<TimeTracker>(model, teamSession, activity, dockTile, alerts);
    }
    std::unique_ptr<APIClient> makeAPIClient(DataModel& model, TeamSession& teamSession) override {
        m_made << "apiClient";
        return Builder::makeAPIClient(model, teamSession);
    }
    std::unique_ptr<SharedDataCoordinatorApp> makeSharedDataCoordinator(CloudKitCoordinator& coordinator,
                                                                        DataModel& model,
                                                                        TimeTracker& timeTracker) override {
        m_made << "sharedDataCoordinator";
        return Builder::makeSharedDataCoordinator(coordinator, model, timeTracker);
    }
    std::unique_ptr<TeamSync> makeTeamSync(DataModel& model, APIClient& apiClient,
                                           TeamSession& teamSession) override {
        m_made << "teamSync";
        return Builder::makeTeamSync(model, apiClient, teamSession);
    }
    std::unique_ptr<CalendarSync> makeCalendarSync(DataModel& model) override {
        m_made << "calendarSync";
        return Builder::makeCalendarSync(model);
    }
    std::unique_ptr<SyncController> makeSyncController(CloudKitCoordinator& coordinator,
                                                       SharedDataCoordinatorApp& sharedData, DataModel& model,
                                                       TeamSync& teamSync, TeamSession& teamSession,
                                                       CalendarSync& calendarSync) override {
        m_made << "syncController";
        return Builder::makeSyncController(coordinator, sharedData, model, teamSync, teamSession,
                                           calendarSync);
    }
    std::unique_ptr<BackupDaemon> makeBackupDaemon(DataModel& model) override {
        m_made << "backupDaemon";
        return std::make_unique<BackupDaemon>(model, &activity);
    }
    std::unique_ptr<TeamMembersModel> makeMembersModel(APIClient& apiClient,
                                                       TeamSession& teamSession) override {
        m_made << "membersModel";
        return Builder::makeMembersModel(apiClient, teamSession);
    }
    std::unique_ptr<ShortcutsController>
    makeShortcutsController(DataModel& model, TimeTracker& timeTracker,
                            LocalPreferences& localPreferences) override {
        m_made << "shortcutsController";
        return Builder::makeShortcutsController(model, timeTracker, localPreferences);
    }
    std::unique_ptr<MenubarManager> makeMenubarManager(DataModel& model, TimeTracker& timeTracker) override {
        m_made << "menubarManager";
        return std::make_unique<MenubarManager>(model, timeTracker, activity, application);
    }
    std::unique_ptr<GrandTotalSyncManager> makeGrandTotalSyncManager() override {
        m_made << "grandTotalSyncManager";
        return Builder::makeGrandTotalSyncManager();
    }
    // Without hot keys; the programs in front are the test's.
    std::unique_ptr<DetachedDialogManager>
    makeDetachedDialogManager(DataModel& model, TimeTracker& timeTracker, MenubarManager& menubarManager,
                              TeamMembersModel& membersModel, AnalyticsTracker& analyticsTracker) override {
        m_made << "detachedDialogManager";
        auto applications = std::make_unique<FakeRunningApplications>();
        runningApplications = applications.get();
        return std::make_unique<DetachedDialogManager>(
            model, timeTracker, menubarManager, std::make_unique<GlobalHotKeyManager>(QByteArray()),
            std::move(applications),
            DetachedDialogManager::programDialogs({model, &timeTracker, &membersModel, &analyticsTracker}));
    }
    std::unique_ptr<ReminderController> makeReminderController(DataModel& model,
                                                               TimeTracker& timeTracker) override {
        m_made << "reminderController";
        return Builder::makeReminderController(model, timeTracker);
    }
    std::unique_ptr<AlertsController> makeAlertsController(DataModel& model, APIClient& apiClient,
                                                           TimeTracker& timeTracker,
                                                           CalendarSync& calendarSync,
                                                           TeamSession& teamSession) override {
        m_made << "alertsController";
        return Builder::makeAlertsController(model, apiClient, timeTracker, calendarSync, teamSession);
    }
    std::unique_ptr<RecordsFilterModel> makeRecordsFilterModel(DataModel& model,
                                                               TeamMembersModel& membersModel,
                                                               LocalPreferences& localPreferences) override {
        m_made << "recordsFilterModel";
        return Builder::makeRecordsFilterModel(model, membersModel, localPreferences);
    }

    bool preferencesInitializedBeforeModel = false;
    QuietActivity activity;
    QuietDockTile dockTile;
    RecordingAlertPresenter alerts;
    RecordingApplication application;
    FakeRunningApplications* runningApplications = nullptr;

private:
    QStringList& m_made;
    QStringList& m_sent;
};

// A world on a store, settings and desktop folders of the test's own, Berlin time, "now"
// pinned to Wednesday 20 March 2024, 12:00. `made` names the objects in the order the
// world made them; `sent` holds the usage events it sent.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNowForTesting(QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            previous.append({name, qgetenv(name)});
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        NotificationController::resetForTesting();
    }
    void TearDown() override {
        world.reset();
        FileErrorLogger::resetForTesting();
        NotificationController::resetForTesting();
        for (const auto& [name, value] : previous)
            qputenv(name, value);
        Clock::setNowForTesting(QDateTime());
    }

    // The per-device settings file of the world.
    UserDefaults defaults() const { return UserDefaults(home.filePath(QStringLiteral("defaults.ini"))); }

    World& makeWorld() {
        auto builder = std::make_unique<TestBuilder>(defaults(), made, sent);
        this->builder = builder.get();
        world = std::make_unique<World>(std::move(builder));
        return *world;
    }
    // Cloud sync on, to `server` as its user, as the user sets it up on the machine whose
    // settings these are; the password in the keychain.
    static void turnOnCloudSync(const UserDefaults& settings, const CloudServerConfiguration& server) {
        LocalPreferences preferences(settings);
        preferences.resetToDefaults();
        preferences.setCloudSyncState(1);
        LockedKeychainStore keychain(QStringLiteral("example.velt.Velt3."));
        ASSERT_TRUE(CloudSyncSettings(preferences, keychain)
                        .store(server.serverURL.toString(), server.user, server.password));
    }
    // A world whose store has loaded and whose start-up has run.
    World& startedWorld() {
        World& started = world ? *world : makeWorld();
        started.loadStores({});
        EXPECT_TRUE(TestSupport::waitUntil([&] { return started.isInitialized(); }));
        return started;
    }

    TestSupport::TimeZoneGuard timeZone{"Europe/Berlin"};
    QTemporaryDir home;
    QList<std::pair<const char*, QByteArray>> previous;
    QStringList made;
    QStringList sent;
    TestBuilder* builder = nullptr;
    std::unique_ptr<World> world;
};

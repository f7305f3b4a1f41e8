#pragma once

#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "platform/defaults/UserDefaults.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AlertPresenter;
class ApplicationControl;
class AlertsController;
class AnalyticsTracker;
class APIClient;
class BackupDaemon;
class CalendarSync;
class CloudKitCoordinator;
class CrashesTracker;
class CrashReporter;
class DataModel;
class DetachedDialogManager;
class DockTile;
class GrandTotalExchange;
class GrandTotalSyncManager;
class MenubarManager;
class LocalPreferences;
class LocalSharedDataPublisher;
class RecordsFilterModel;
class ReminderController;
class SharedDataCoordinatorApp;
class ShortcutsController;
class SyncController;
class TeamMembersModel;
class TeamPushPoll;
class TeamSession;
class TeamSync;
class TimeTracker;
class UserActivityMonitor;

// The program's environment: makes every long-lived model and controller once, in one
// fixed order, and holds them as long as it lives; loads the store on demand and then runs
// the start-up that needs it. Destroying it closes the store, which moves every save from
// the write-ahead log into the data file. Used on the main thread.
class World : public QObject {
public:
    // Makes each object from the ones made before it. The program's own builder makes the
    // real objects for this desktop session; tests record the order or put in their own.
    class Builder {
    public:
        // The per-device settings live in `defaults`.
        explicit Builder(UserDefaults defaults = UserDefaults::standard());
        virtual ~Builder();

        virtual std::shared_ptr<TeamSession> makeTeamSession();
        virtual std::shared_ptr<LocalPreferences> makeLocalPreferences();
        virtual std::unique_ptr<DataModel> makeDataModel(std::shared_ptr<LocalPreferences> localPreferences,
                                                         std::shared_ptr<TeamSession> teamSession);
        // Pointed at the cloud server of this machine's settings while cloud sync is on.
        virtual std::unique_ptr<CloudKitCoordinator>
        makeCloudKitCoordinator(LocalPreferences& localPreferences);
        virtual std::unique_ptr<AnalyticsTracker> makeAnalyticsTracker(DataModel& model);
        virtual std::unique_ptr<CrashesTracker> makeCrashesTracker(DataModel& model);
        virtual std::unique_ptr<TimeTracker> makeTimeTracker(DataModel& model, TeamSession& teamSession);
        virtual std::unique_ptr<APIClient> makeAPIClient(DataModel& model, TeamSession& teamSession);
        virtual std::unique_ptr<SharedDataCoordinatorApp>
        makeSharedDataCoordinator(CloudKitCoordinator& coordinator, DataModel& model,
                                  TimeTracker& timeTracker);
        virtual std::unique_ptr<TeamSync> makeTeamSync(DataModel& model, APIClient& apiClient,
                                                       TeamSession& teamSession);
        virtual std::unique_ptr<CalendarSync> makeCalendarSync(DataModel& model);
        // The chain over the cloud engine it makes and the team and calendar engines given;
        // it syncs after every wake-up.
        virtual std::unique_ptr<SyncController> makeSyncController(CloudKitCoordinator& coordinator,
                                                                   SharedDataCoordinatorApp& sharedData,
                                                                   DataModel& model, TeamSync& teamSync,
                                                                   TeamSession& teamSession,
                                                                   CalendarSync& calendarSync);
        // Wakes from sleep reach it through the activity monitor of the time tracker.
        virtual std::unique_ptr<BackupDaemon> makeBackupDaemon(DataModel& model);
        virtual std::unique_ptr<TeamMembersModel> makeMembersModel(APIClient& apiClient,
                                                                   TeamSession& teamSession);
        // With the one runner of the user's actions for the whole program.
        virtual std::unique_ptr<ShortcutsController>
        makeShortcutsController(DataModel& model, TimeTracker& timeTracker,
                                LocalPreferences& localPreferences);
        // The menu-bar manager shows and quits the application through its delegate.
        virtual std::unique_ptr<MenubarManager> makeMenubarManager(DataModel& model,
                                                                   TimeTracker& timeTracker);
        // On the program's own display, with the program's dialogs.
        virtual std::unique_ptr<GrandTotalSyncManager> makeGrandTotalSyncManager();
        // Its record forms stop timers through the tracker and list the team's members.
        virtual std::unique_ptr<DetachedDialogManager>
        makeDetachedDialogManager(DataModel& model, TimeTracker& timeTracker, MenubarManager& menubarManager,
                                  TeamMembersModel& membersModel, AnalyticsTracker& analyticsTracker);
        // Through the desktop's notification service.
        virtual std::unique_ptr<ReminderController> makeReminderController(DataModel& model,
                                                                           TimeTracker& timeTracker);
        virtual std::unique_ptr<AlertsController> makeAlertsController(DataModel& model, APIClient& apiClient,
                                                                       TimeTracker& timeTracker,
                                                                       CalendarSync& calendarSync,
                                                                       TeamSession& teamSession);
        // The one filter of the records, statistics and export screens.
        virtual std::unique_ptr<RecordsFilterModel>
        makeRecordsFilterModel(DataModel& model, TeamMembersModel& membersModel,
                               LocalPreferences& localPreferences);

    protected:
        const UserDefaults& defaults() const { return m_defaults; }

    private:
        UserDefaults m_defaults;
        // What the time tracker and the menu-bar manager watch and tell, kept as long as the
        // builder (and the world).
        std::unique_ptr<UserActivityMonitor> m_activity;
        std::unique_ptr<DockTile> m_dockTile;
        std::unique_ptr<AlertPresenter> m_alerts;
        std::unique_ptr<ApplicationControl> m_application;
    };

    explicit World(std::unique_ptr<Builder> builder);
    ~World() override;

    bool isInitialized() const { return m_isInitialized; }
    bool isInitializing() const { return m_isInitializing; }
    // The command URL received last; the handler that finishes the command clears it.
    std::optional<QUrl> lastURL() const { return m_lastURL; }
    void setLastURL(const std::optional<QUrl>& url) { m_lastURL = url; }

    const WorldFormatter& formatter() const { return m_formatter; }
    TeamSession& teamSession() const { return *m_teamSession; }
    LocalPreferences& localPreferences() const { return *m_localPreferences; }
    DataModel& model() const { return *m_model; }
    CloudKitCoordinator& cloudKitCoordinator() const { return *m_cloudKitCoordinator; }
    AnalyticsTracker& analyticsTracker() const { return *m_analyticsTracker; }
    CrashesTracker& crashesTracker() const { return *m_crashesTracker; }
    TimeTracker& timeTracker() const { return *m_timeTracker; }
    APIClient& apiClient() const { return *m_apiClient; }
    SharedDataCoordinatorApp& sharedDataCoordinator() const { return *m_sharedDataCoordinator; }
    TeamSync& teamSync() const { return *m_teamSync; }
    CalendarSync& calendarSync() const { return *m_calendarSync; }
    SyncController& syncController() const { return *m_syncController; }
    BackupDaemon& backupDaemon() const { return *m_backupDaemon; }
    TeamMembersModel& membersModel() const { return *m_membersModel; }
    ShortcutsController& shortcutsController() const { return *m_shortcutsController; }
    MenubarManager& menubarManager() const { return *m_menubarManager; }
    GrandTotalSyncManager& grandTotalSyncManager() const { return *m_grandTotalSyncManager; }
    // The exchange with the invoicing application over the billed-state holder.
    GrandTotalExchange& grandTotalExchange() const { return *m_grandTotalExchange; }
    DetachedDialogManager& detachedDialogManager() const { return *m_detachedDialogManager; }
    ReminderController& reminderController() const { return *m_reminderController; }
    AlertsController& alertsController() const { return *m_alertsController; }
    RecordsFilterModel& recordsFilterModel() const { return *m_recordsFilterModel; }

    // Loads the store and runs the start-up, then `continuation`; when that has happened
    // already, runs `continuation` at once. A request while the store loads waits for the
    // same load: every request gets its continuation, in the order they came.
    void loadStores(std::function<void()> continuation);
    // The same for a request from outside (an intent): with the store loaded, the team
    // members are brought up to date (without forcing) before `completion` runs. From any
    // thread; the work happens on the main thread.
    void prepare(std::function<void()> completion);

    // The shared formatters from the synced preferences (made when missing), then the calendar.
    void updateFormatters();
    // A signed-in member's working times become the synced ones; when another member signed
    // in, or the member's role changed, the member list is fetched afresh next time.
    void teamMemberChanged();
    // Every absence recomputes its per-member totals on next use.
    void resetNonWorkingRecordCaches();

private:
    void storesDidLoad();
    void finishStartUp();
    // The members model announces every delivery, also of an unchanged list (each intent
    // asks for one): absences are reset only when what their totals read has changed.
    void membersUpdated();

    std::unique_ptr<Builder> m_builder;
    bool m_isInitialized = false;
    bool m_isInitializing = false;
    std::optional<QUrl> m_lastURL;
    QList<std::function<void()>> m_continuations;
    // Who the absences' totals were last reset for, with their working times.
    std::optional<QStringList> m_nonWorkingCacheMembers;
    // The signed-in member the member list was kept for, and that member's role. Every sync
    // round stores the member anew, with its last sync at the least: that keeps the list.
    std::optional<std::pair<QString, TeamMember::Role>> m_membersListedFor;

    // In the order of creation.
    WorldFormatter m_formatter;
    std::shared_ptr<TeamSession> m_teamSession;
    std::shared_ptr<LocalPreferences> m_localPreferences;
    std::unique_ptr<DataModel> m_model;
    std::unique_ptr<CloudKitCoordinator> m_cloudKitCoordinator;
    std::unique_ptr<AnalyticsTracker> m_analyticsTracker;
    std::unique_ptr<CrashesTracker> m_crashesTracker;
    std::unique_ptr<TimeTracker> m_timeTracker;
    std::unique_ptr<APIClient> m_apiClient;
    std::unique_ptr<SharedDataCoordinatorApp> m_sharedDataCoordinator;
    std::unique_ptr<TeamSync> m_teamSync;
    std::unique_ptr<CalendarSync> m_calendarSync;
    std::unique_ptr<SyncController> m_syncController;
    // The team server's pushes, while signed in; started with the program.
    std::unique_ptr<TeamPushPoll> m_teamPushPoll;
    // The widgets' local copy while no sync chain writes it.
    std::unique_ptr<LocalSharedDataPublisher> m_localSharedData;
    std::unique_ptr<BackupDaemon> m_backupDaemon;
    std::unique_ptr<TeamMembersModel> m_membersModel;
    std::unique_ptr<ShortcutsController> m_shortcutsController;
    std::unique_ptr<MenubarManager> m_menubarManager;
    std::unique_ptr<GrandTotalSyncManager> m_grandTotalSyncManager;
    std::unique_ptr<GrandTotalExchange> m_grandTotalExchange;
    std::unique_ptr<DetachedDialogManager> m_detachedDialogManager;
    std::unique_ptr<ReminderController> m_reminderController;
    std::unique_ptr<AlertsController> m_alertsController;
    std::unique_ptr<RecordsFilterModel> m_recordsFilterModel;
};

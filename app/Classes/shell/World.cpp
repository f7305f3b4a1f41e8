#include "app/Classes/shell/World.h"

#include "app/Classes/controls/AnalyticsClient.h"
#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/export/GrandTotalExchange.h"
#include "app/Classes/menubar/MenubarManager.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/preferences/BackupDaemon.h"
#include "app/Classes/reminders/ReminderController.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/AlertsController.h"
#include "app/Classes/shell/AppDelegate.h"
#include "app/Classes/shell/CrashesTracker.h"
#include "app/Classes/shell/DetachedDialogManager.h"
#include "app/Classes/shortcuts/ShortcutsController.h"
#include "app/Classes/sync/calendar/CalendarSync.h"
#include "app/Classes/sync/CalendarSyncSlot.h"
#include "app/Classes/sync/CloudSyncSettings.h"
#include "app/Classes/sync/LocalSharedDataPublisher.h"
#include "app/Classes/sync/SharedDataCoordinatorApp.h"
#include "app/Classes/sync/SyncController.h"
#include "app/Classes/sync/TeamSyncSlot.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/OAuth2Handler.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/team/TeamPushPoll.h"
#include "app/Classes/team/TeamServerSettings.h"
#include "app/Classes/team/TeamSync.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "app/SharedClasses/ApplicationControl.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/WidgetReloadSignal.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/session/LauncherEntryDockTile.h"
#include "platform/session/SessionActivityMonitor.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/AlertUI.h"
#include "PlinthWidgets/GlobalHotKeyManager.h"

#include <QtCore/QPointer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

namespace {

// The time tracker's warnings, as alerts of the application.
class ApplicationAlertPresenter : public AlertPresenter {
public:
    void showAlert(const QString& title, const QString& iconName, const QString& message,
                   const QString& buttonTitle) override {
        AlertUI::showAlert(title, iconName, message, buttonTitle);
    }
};

// The running application, as the menu-bar manager asks it to come to the front or to quit.
class DelegateApplicationControl : public ApplicationControl {
public:
    void showMainWindow() override {
        if (AppDelegate* delegate = AppDelegate::current())
            delegate->applicationShouldHandleReopen();
    }
    void terminate() override {
        if (AppDelegate* delegate = AppDelegate::current())
            delegate->applicationShouldTerminate();
    }
};

} // namespace

World::Builder::Builder(UserDefaults defaults) : m_defaults(std::move(defaults)) {}

World::Builder::~Builder() = default;

std::shared_ptr<TeamSession> World::Builder::makeTeamSession() {
    return std::make_shared<TeamSession>(m_defaults);
}

std::shared_ptr<LocalPreferences> World::Builder::makeLocalPreferences() {
    return std::make_shared<LocalPreferences>(m_defaults);
}

std::unique_ptr<DataModel> World::Builder::makeDataModel(std::shared_ptr<LocalPreferences> localPreferences,
                                                         std::shared_ptr<TeamSession> teamSession) {
    return std::make_unique<DataModel>(std::move(localPreferences), std::move(teamSession));
}

std::unique_ptr<CloudKitCoordinator>
World::Builder::makeCloudKitCoordinator(LocalPreferences& localPreferences) {
    auto coordinator = std::make_unique<CloudKitCoordinator>();
    // The password is read from the keychain only when it is needed, and off the main thread.
    if (localPreferences.cloudSyncState() == 1)
        CloudSyncSettings::apply(localPreferences, *coordinator);
    return coordinator;
}

std::unique_ptr<AnalyticsTracker> World::Builder::makeAnalyticsTracker(DataModel& model) {
    return std::make_unique<AnalyticsTracker>(model, m_defaults, AnalyticsTracker::makeClient());
}

std::unique_ptr<CrashesTracker> World::Builder::makeCrashesTracker(DataModel& model) {
    return std::make_unique<CrashesTracker>(model, CrashesTracker::makeReporter());
}

std::unique_ptr<TimeTracker> World::Builder::makeTimeTracker(DataModel& model, TeamSession& teamSession) {
    const QDBusConnection sessionBus = QDBusConnection::sessionBus();
    m_activity = std::make_unique<SessionActivityMonitor>(sessionBus, QDBusConnection::systemBus(),
                                                          qgetenv("DISPLAY"));
    m_dockTile = std::make_unique<LauncherEntryDockTile>(sessionBus, QStringLiteral("Velt3.desktop"));
    m_alerts = std::make_unique<ApplicationAlertPresenter>();
    return std::make_unique<TimeTracker>(model, teamSession, *m_activity, *m_dockTile, *m_alerts);
}

std::unique_ptr<APIClient> World::Builder::makeAPIClient(DataModel& model, TeamSession& teamSession) {
    const QString endpoint = TeamServerSettings::endpointURL(model.localPreferences());
    return std::make_unique<APIClient>(endpoint, &model, &teamSession,
                                       std::make_unique<OAuth2Handler>(TeamServerSettings::clientID(),
                                                                       TeamServerSettings::clientSecret(),
                                                                       endpoint));
}

std::unique_ptr<SharedDataCoordinatorApp>
World::Builder::makeSharedDataCoordinator(CloudKitCoordinator& coordinator, DataModel& model,
                                          TimeTracker& timeTracker) {
    return std::make_unique<SharedDataCoordinatorApp>(coordinator, model, &timeTracker, m_defaults);
}

std::unique_ptr<TeamSync> World::Builder::makeTeamSync(DataModel& model, APIClient& apiClient,
                                                       TeamSession& teamSession) {
    return std::make_unique<TeamSync>(model, apiClient, teamSession);
}

std::unique_ptr<CalendarSync> World::Builder::makeCalendarSync(DataModel& model) {
    return std::make_unique<CalendarSync>(model);
}

std::unique_ptr<SyncController> World::Builder::makeSyncController(CloudKitCoordinator& coordinator,
                                                                   SharedDataCoordinatorApp& sharedData,
                                                                   DataModel& model, TeamSync& teamSync,
                                                                   TeamSession& teamSession,
                                                                   CalendarSync& calendarSync) {
    auto controller = std::make_unique<SyncController>(coordinator, sharedData, model, m_activity.get());
    controller->setTeamSync(makeTeamSyncSlot(teamSync, teamSession));
    controller->setCalendarSync(makeCalendarSyncSlot(calendarSync, model.localPreferences()));
    return controller;
}

std::unique_ptr<TeamMembersModel> World::Builder::makeMembersModel(APIClient& apiClient,
                                                                   TeamSession& teamSession) {
    return std::make_unique<TeamMembersModel>(&apiClient, &teamSession);
}

std::unique_ptr<ShortcutsController>
World::Builder::makeShortcutsController(DataModel& model, TimeTracker& timeTracker,
                                        LocalPreferences& localPreferences) {
    return std::make_unique<ShortcutsController>(model, timeTracker, localPreferences,
                                                 std::make_shared<ShortcutRunner>());
}

std::unique_ptr<MenubarManager> World::Builder::makeMenubarManager(DataModel& model,
                                                                   TimeTracker& timeTracker) {
    m_application = std::make_unique<DelegateApplicationControl>();
    return std::make_unique<MenubarManager>(model, timeTracker, *m_activity, *m_application);
}

std::unique_ptr<GrandTotalSyncManager> World::Builder::makeGrandTotalSyncManager() {
    return std::make_unique<GrandTotalSyncManager>();
}

std::unique_ptr<DetachedDialogManager>
World::Builder::makeDetachedDialogManager(DataModel& model, TimeTracker& timeTracker,
                                          MenubarManager& menubarManager, TeamMembersModel& membersModel,
                                          AnalyticsTracker& analyticsTracker) {
    return std::make_unique<DetachedDialogManager>(
        model, timeTracker, menubarManager, std::make_unique<GlobalHotKeyManager>(),
        RunningApplications::desktop(),
        DetachedDialogManager::programDialogs({model, &timeTracker, &membersModel, &analyticsTracker}));
}

std::unique_ptr<ReminderController> World::Builder::makeReminderController(DataModel& model,
                                                                           TimeTracker& timeTracker) {
    return std::make_unique<ReminderController>(model, timeTracker);
}

std::unique_ptr<BackupDaemon> World::Builder::makeBackupDaemon(DataModel& model) {
    return std::make_unique<BackupDaemon>(model, m_activity.get());
}

std::unique_ptr<AlertsController> World::Builder::makeAlertsController(DataModel& model, APIClient& apiClient,
                                                                       TimeTracker& timeTracker,
                                                                       CalendarSync& calendarSync,
                                                                       TeamSession& teamSession) {
    return std::make_unique<AlertsController>(model, apiClient, timeTracker, calendarSync, teamSession);
}

std::unique_ptr<RecordsFilterModel>
World::Builder::makeRecordsFilterModel(DataModel& model, TeamMembersModel& membersModel,
                                       LocalPreferences& localPreferences) {
    return std::make_unique<RecordsFilterModel>(model, membersModel, localPreferences);
}

World::World(std::unique_ptr<Builder> builder) : m_builder(std::move(builder)) {
    m_teamSession = m_builder->makeTeamSession();
    m_teamSession->load();

    m_localPreferences = m_builder->makeLocalPreferences();
    m_localPreferences->applyCalendarSettings();
    if (!m_localPreferences->isInitialized())
        m_localPreferences->resetToDefaults();

    m_model = m_builder->makeDataModel(m_localPreferences, m_teamSession);
    m_cloudKitCoordinator = m_builder->makeCloudKitCoordinator(*m_localPreferences);
    m_analyticsTracker = m_builder->makeAnalyticsTracker(*m_model);
    m_crashesTracker = m_builder->makeCrashesTracker(*m_model);
    m_timeTracker = m_builder->makeTimeTracker(*m_model, *m_teamSession);
    m_apiClient = m_builder->makeAPIClient(*m_model, *m_teamSession);
    m_sharedDataCoordinator =
        m_builder->makeSharedDataCoordinator(*m_cloudKitCoordinator, *m_model, *m_timeTracker);
    // The widgets run as a program of their own and listen on the session bus.
    m_sharedDataCoordinator->setWidgetReloader([] {
        QDBusConnection::sessionBus().send(QDBusMessage::createSignal(
            WidgetReloadSignal::path(), WidgetReloadSignal::interface(), WidgetReloadSignal::name()));
    });
    // The sync controller's engines, in the order it takes them: team, calendar, cloud.
    m_teamSync = m_builder->makeTeamSync(*m_model, *m_apiClient, *m_teamSession);
    m_calendarSync = m_builder->makeCalendarSync(*m_model);
    m_syncController = m_builder->makeSyncController(*m_cloudKitCoordinator, *m_sharedDataCoordinator,
                                                     *m_model, *m_teamSync, *m_teamSession, *m_calendarSync);
    m_teamPushPoll = std::make_unique<TeamPushPoll>(
        *m_apiClient, *m_teamSession, [controller = m_syncController.get()](const QVariantMap& userInfo) {
            controller->remoteNotificationReceived(userInfo);
        });
    m_localSharedData =
        std::make_unique<LocalSharedDataPublisher>(*m_sharedDataCoordinator, *m_model, *m_timeTracker);
    m_backupDaemon = m_builder->makeBackupDaemon(*m_model);
    m_membersModel = m_builder->makeMembersModel(*m_apiClient, *m_teamSession);
    m_shortcutsController = m_builder->makeShortcutsController(*m_model, *m_timeTracker, *m_localPreferences);
    m_menubarManager = m_builder->makeMenubarManager(*m_model, *m_timeTracker);
    m_grandTotalSyncManager = m_builder->makeGrandTotalSyncManager();
    m_grandTotalExchange =
        std::make_unique<GrandTotalExchange>(*m_model, *m_grandTotalSyncManager, m_analyticsTracker.get(),
                                             m_membersModel.get(), QDBusConnection::sessionBus());
    m_detachedDialogManager = m_builder->makeDetachedDialogManager(
        *m_model, *m_timeTracker, *m_menubarManager, *m_membersModel, *m_analyticsTracker);
    m_reminderController = m_builder->makeReminderController(*m_model, *m_timeTracker);
    m_alertsController = m_builder->makeAlertsController(*m_model, *m_apiClient, *m_timeTracker,
                                                         *m_calendarSync, *m_teamSession);
    m_recordsFilterModel = m_builder->makeRecordsFilterModel(*m_model, *m_membersModel, *m_localPreferences);
    // A sign-out resets the filter: its selections may name the team's tasks and members.
    m_apiClient->setLogoutHandler([filter = m_recordsFilterModel.get()] { filter->reset(); });

    ModelEnvironment::setMembersModel(m_membersModel.get());
    ModelEnvironment::setFormatter(&m_formatter);
    ModelEnvironment::setGrandTotalSyncManager(m_grandTotalSyncManager.get());
}

World::~World() {
    // The sync's background work is awaited while the main thread handles events; those events
    // must find every other part of the world still in place, so the sync goes first, and
    // before it the poll that would start one.
    m_teamPushPoll.reset();
    m_syncController.reset();
    m_apiClient->setLogoutHandler({});
    if (ModelEnvironment::membersModel() == m_membersModel.get())
        ModelEnvironment::setMembersModel(nullptr);
    if (ModelEnvironment::formatter() == &m_formatter)
        ModelEnvironment::setFormatter(nullptr);
    if (ModelEnvironment::grandTotalSyncManager() == m_grandTotalSyncManager.get())
        ModelEnvironment::setGrandTotalSyncManager(nullptr);
}

void World::loadStores(std::function<void()> continuation) {
    if (m_isInitialized) {
        if (continuation)
            continuation();
        return;
    }
    // A request while the store loads waits for that load rather than being dropped.
    if (continuation)
        m_continuations.append(std::move(continuation));
    if (m_isInitializing)
        return;
    m_isInitializing = true;
    CoreDataCoordinator& coordinator = m_model->coreDataCoordinator();
    if (coordinator.viewContext()) {
        storesDidLoad();
        return;
    }
    // On failure the coordinator reports the error, which ends the program; nothing waits.
    QPointer<World> self(this);
    coordinator.setupCoreDataStack([self] {
        if (self)
            self->storesDidLoad();
    });
}

void World::prepare(std::function<void()> completion) {
    QPointer<World> self(this);
    if (!MainQueue::isMainThread()) {
        MainQueue::async([self, completion = std::move(completion)] {
            if (self)
                self->prepare(completion);
        });
        return;
    }
    loadStores([self, completion = std::move(completion)] {
        if (!self)
            return;
        self->m_membersModel->refresh(false, [completion](const QList<TeamMember>&) {
            if (completion)
                completion();
        });
    });
}

void World::storesDidLoad() {
    FileErrorLogger::configureWithLogURL(CoreDataCoordinator::applicationSupportURL() +
                                         QStringLiteral("/logs"));
    FileErrorLogger::setEnabled(m_localPreferences->enableDebugLogging());
    updateFormatters();
    m_syncController->setup();
    m_analyticsTracker->setTrackingEnabled(m_localPreferences->trackingEnabled());
    m_analyticsTracker->track({QStringLiteral("start")});
    m_analyticsTracker->track({QStringLiteral("install")}, QStringLiteral("install"));
    // A backup at start-up when one is due.
    m_backupDaemon->handlePreferencesChanged();
    m_membersModel->refresh(false);
    m_shortcutsController->startObserving();
    Theme::shared().apply(m_localPreferences->currentAppearance());

    // The synced preferences the formatters may just have made are stored at once, so that
    // every other context finds them rather than making a second one.
    ObjectContext* view = m_model->coreDataCoordinator().viewContext();
    if (view->hasChanges())
        view->save();
    QPointer<World> self(this);
    m_model->migrateDataIfNeeded(
        [self] {
            if (self)
                self->finishStartUp();
        },
        m_apiClient.get());
}

void World::finishStartUp() {
    m_isInitialized = true;
    m_isInitializing = false;
    QPointer<ReminderController> reminders(m_reminderController.get());
    m_syncController->syncAll([reminders] {
        if (reminders)
            reminders->requestRebuild();
    });
    m_teamPushPoll->start();
    m_model->performAction(DataModel::Event::preferencesChanged);
    m_localSharedData->start();
    m_model->addObserver(
        this,
        [this](EventProtocol*, const QVariant&) {
            updateFormatters();
            resetNonWorkingRecordCaches();
        },
        DataModel::Event::preferencesChanged);
    if (const std::optional<TeamMember>& member = m_teamSession->member())
        m_membersListedFor = std::pair(member->id(), member->role());
    m_teamSession->addObserver(this, &World::teamMemberChanged, TeamSession::Event::memberChanged);
    m_membersModel->addObserver(this, &World::membersUpdated, TeamMembersModel::Event::updated);
    for (const std::function<void()>& continuation : std::exchange(m_continuations, {}))
        continuation();
}

void World::updateFormatters() {
    ObjectContext* context = m_model->coreDataCoordinator().context();
    if (!context)
        return;
    Preferences* preferences = Preferences::fetch(*context);
    std::optional<QString> currencyCode;
    std::optional<qint64> timeFormat;
    std::optional<double> workingDayLength;
    if (preferences) {
        const QVariant currency = preferences->value(QStringLiteral("currencyCode"));
        if (currency.isValid() && !currency.isNull())
            currencyCode = currency.toString();
        const QVariant format = preferences->value(QStringLiteral("timeFormat"));
        if (format.isValid() && !format.isNull())
            timeFormat = format.toLongLong();
        const QVariant length = preferences->value(QStringLiteral("workingDayLengthSeconds"));
        if (length.isValid() && !length.isNull())
            workingDayLength = length.toDouble();
    }
    m_formatter.configure(currencyCode, timeFormat, workingDayLength);
    m_localPreferences->applyCalendarSettings();
}

void World::teamMemberChanged() {
    const std::optional<TeamMember>& member = m_teamSession->member();
    if (!member) {
        m_membersListedFor.reset();
        return;
    }
    if (ObjectContext* context = m_model->coreDataCoordinator().context()) {
        if (Preferences* preferences = Preferences::fetch(*context)) {
            preferences->setValue(QStringLiteral("workingTimes"), member->workingTimes());
            preferences->setValue(QStringLiteral("historicWorkingTimes"), member->historicWorkingTimes());
        }
    }
    const std::pair identity(member->id(), member->role());
    if (m_membersListedFor != identity) {
        m_membersListedFor = identity;
        m_membersModel->setMembers({});
        m_membersModel->setLastRefreshDate(QDateTime());
    }
    resetNonWorkingRecordCaches();
}

void World::membersUpdated() {
    QStringList members;
    for (const TeamMember& member : m_membersModel->members())
        members << NonWorkingRecord::memberKey(member) << member.workingTimes()
                << member.historicWorkingTimes();
    if (m_nonWorkingCacheMembers == members)
        return;
    m_nonWorkingCacheMembers = members;
    resetNonWorkingRecordCaches();
}

void World::resetNonWorkingRecordCaches() {
    ObjectContext* context = m_model->coreDataCoordinator().context();
    if (!context)
        return;
    const QList<ManagedObject*> records =
        fetch(*context, NonWorkingRecord::entityName(), std::nullopt, std::nullopt, std::nullopt);
    for (NonWorkingRecord* record : ObjectContextConvenience::typed<NonWorkingRecord>(records))
        record->invalidateCache();
}

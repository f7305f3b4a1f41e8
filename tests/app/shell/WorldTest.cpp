#include "WorldFixture.h"

#include "app/Classes/controls/Theme.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/reminders/ReminderController.h"
#include "app/Classes/shell/AlertsController.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/SharedClasses/CloudKitCoordinator.h"

#include "platform/dispatch/BlockOperation.h"
#include "platform/dispatch/OperationQueue.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/DurationFormatter.h"
#include "PlinthWidgets/AppearanceMode.h"
#include "PlinthWidgets/WarningAlert.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <atomic>
#include <optional>
#include <thread>

namespace {

TeamMember member(TeamMember::Role role, const QString& workingTimes = QStringLiteral("0,1,2,3,4,5,6")) {
    return TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"), QStringLiteral("Ada"),
                      QStringLiteral("ada@example.org"), TeamMember::ActiveState::active, role, std::nullopt,
                      {}, workingTimes, true, QStringLiteral("historic"));
}

} // namespace

using WorldTest = WorldFixture;

TEST_F(WorldTest, makesItsObjectsInOrderAfterSettingUpAFreshDevice) {
    World& world = makeWorld();
    EXPECT_EQ(made, (QStringList{"teamSession",
                                 "localPreferences",
                                 "model",
                                 "cloudKitCoordinator",
                                 "analyticsTracker",
                                 "crashesTracker",
                                 "timeTracker",
                                 "apiClient",
                                 "sharedDataCoordinator",
                                 "teamSync",
                                 "calendarSync",
                                 "syncController",
                                 "backupDaemon",
                                 "membersModel",
                                 "shortcutsController",
                                 "menubarManager",
                                 "grandTotalSyncManager",
                                 "detachedDialogManager",
                                 "reminderController",
                                 "alertsController",
                                 "recordsFilterModel"}));
    EXPECT_TRUE(builder->preferencesInitializedBeforeModel)
        << "the defaults are written before the data model";
    EXPECT_EQ(world.localPreferences().recordsColumns(), 63);
    EXPECT_EQ(world.model().coreDataCoordinator().viewContext(), nullptr)
        << "making the world opens no store";
    EXPECT_EQ(ModelEnvironment::membersModel(), &world.membersModel());
    EXPECT_EQ(ModelEnvironment::formatter(), &world.formatter());
    EXPECT_EQ(ModelEnvironment::grandTotalSyncManager(), &world.grandTotalSyncManager());
}

TEST_F(WorldTest, aLaterLaunchRewritesNoSetting) {
    UserDefaults settings = defaults();
    settings.set(LocalPreferences::key(QStringLiteral("isInitialized")), true);
    settings.set(LocalPreferences::key(QStringLiteral("recordsColumns")), 7);
    World& world = makeWorld();
    EXPECT_EQ(world.localPreferences().recordsColumns(), 7);
    EXPECT_FALSE(settings.contains(LocalPreferences::key(QStringLiteral("trackingOptInAsked"))));
}

TEST_F(WorldTest, everyLoadRequestGetsItsAnswerInTheOrderItCame) {
    World& world = makeWorld();
    QStringList answers;
    world.loadStores([&] { answers << "first"; });
    EXPECT_TRUE(world.isInitializing());
    // While the store loads, later requests wait for the same load.
    world.loadStores([&] { answers << "second"; });
    world.prepare([&] { answers << "intent"; });
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (QStringList{"first", "second", "intent"}));
    EXPECT_TRUE(world.isInitialized());
    EXPECT_FALSE(world.isInitializing());

    // Once ready, a request is answered at once; an intent after the members are refreshed.
    world.loadStores([&] { answers << "ready"; });
    EXPECT_EQ(answers.last(), QStringLiteral("ready"));
    world.prepare([&] { answers << "later intent"; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answers.last() == QStringLiteral("later intent"); }));
    EXPECT_EQ(answers.count(QStringLiteral("first")), 1) << "the start-up ran once";
}

TEST_F(WorldTest, anIntentFromAnotherThreadIsAnsweredOnTheMainThread) {
    World& world = makeWorld();
    bool onMainThread = false;
    bool answered = false;
    std::thread intent([&] {
        world.prepare([&] {
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            answered = true;
        });
    });
    intent.join();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answered; }));
    EXPECT_TRUE(onMainThread);
}

TEST_F(WorldTest, theStartUpRunsItsStepsInOrder) {
    UserDefaults settings = defaults();
    settings.set(LocalPreferences::key(QStringLiteral("isInitialized")), true);
    settings.set(LocalPreferences::key(QStringLiteral("trackingEnabled")), true);
    settings.set(LocalPreferences::key(QStringLiteral("enableDebugLogging")), true);
    settings.set(LocalPreferences::key(QStringLiteral("currentAppearance")), 0);
    World& world = makeWorld();
    QObject receiver;
    // `sent` is the journal: the usage events, then what the observers heard.
    Theme::shared().addObserver(
        &receiver,
        [&](EventProtocol*, const QVariant&) {
            sent << QStringLiteral("theme, ready %1").arg(world.isInitialized());
        },
        Theme::Event::changed);
    world.model().addObserver(
        &receiver,
        [&](EventProtocol*, const QVariant&) {
            sent << QStringLiteral("preferencesChanged, ready %1").arg(world.isInitialized());
        },
        DataModel::Event::preferencesChanged);
    world.loadStores([&] { sent << QStringLiteral("continuation"); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent.contains(QStringLiteral("continuation")); }));

    EXPECT_EQ(sent, (QStringList{"macOS/start", "macOS/install", "theme, ready 0",
                                 "preferencesChanged, ready 1", "continuation"}));
    EXPECT_TRUE(Theme::shared().appearanceMode().isDark());
    const QString logs = CoreDataCoordinator::applicationSupportURL() + QStringLiteral("/logs");
    EXPECT_EQ(FileErrorLogger::logPath(), logs);
    EXPECT_TRUE(FileErrorLogger::isEnabled());
    EXPECT_TRUE(QDir(logs).exists());
    // The synced preferences exist once, whichever context made them first.
    bool saved = false;
    world.model().coreDataCoordinator().save([&] { saved = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saved; }));
    int stored = 0;
    ObjectContext* background = world.model().backgroundContext();
    background->performAndWait([&] { stored = count<Preferences>(*background); });
    EXPECT_EQ(stored, 1);
    // The world hears its own later announcements only.
    world.model().performAction(DataModel::Event::preferencesChanged);
    EXPECT_EQ(sent.last(), QStringLiteral("preferencesChanged, ready 1"));

    // "install" goes out once per device.
    Theme::shared().removeObserver(&receiver);
    this->world.reset();
    sent.clear();
    startedWorld();
    EXPECT_EQ(sent.filter(QStringLiteral("macOS/")), (QStringList{"macOS/start"}));
    Theme::shared().apply(2);
}

TEST_F(WorldTest, theFormattersFollowTheSyncedPreferences) {
    World& world = startedWorld();
    const WorldFormatter& formatter = world.formatter();
    EXPECT_FALSE(formatter.duration->showWorkingDays());
    EXPECT_FALSE(formatter.duration->showDurationInPercent());
    EXPECT_EQ(formatter.duration->workingDayLengthSeconds(), 28800);

    Preferences* preferences = Preferences::fetch(*world.model().coreDataCoordinator().viewContext());
    preferences->setValue(QStringLiteral("timeFormat"), 3);
    preferences->setValue(QStringLiteral("workingDayLengthSeconds"), 21600.0);
    world.model().performAction(DataModel::Event::preferencesChanged);
    EXPECT_TRUE(formatter.duration->showWorkingDays());
    EXPECT_TRUE(formatter.duration->showDurationInPercent());
    EXPECT_EQ(formatter.duration->workingDayLengthSeconds(), 21600);
}

TEST_F(WorldTest, aSignedInMembersWorkingTimesBecomeTheSyncedOnes) {
    World& world = startedWorld();
    ObjectContext& view = *world.model().coreDataCoordinator().viewContext();
    Preferences* preferences = Preferences::fetch(view);
    preferences->setValue(QStringLiteral("workingTimes"), QStringLiteral("own"));
    auto* absence = createNewEntity<NonWorkingRecord>(view);
    absence->setValue(QStringLiteral("localCacheData"), QByteArray("{}"));
    world.membersModel().setMembers({member(TeamMember::Role::admin)});
    world.membersModel().setLastRefreshDate(Clock::now());

    // Signing out changes nothing.
    world.teamSession().setMember(std::nullopt);
    EXPECT_EQ(preferences->value(QStringLiteral("workingTimes")).toString(), QStringLiteral("own"));
    EXPECT_EQ(world.membersModel().members().size(), 1);

    world.teamSession().setMember(member(TeamMember::Role::user, QStringLiteral("3600,0,0,0,0,0,0")));
    EXPECT_EQ(preferences->value(QStringLiteral("workingTimes")).toString(),
              QStringLiteral("3600,0,0,0,0,0,0"));
    EXPECT_EQ(preferences->value(QStringLiteral("historicWorkingTimes")).toString(),
              QStringLiteral("historic"));
    EXPECT_TRUE(world.membersModel().members().isEmpty());
    EXPECT_FALSE(world.membersModel().lastRefreshDate().isValid()) << "the next refresh asks the server";
    EXPECT_FALSE(absence->value(QStringLiteral("localCacheData")).isValid())
        << "absences recompute their totals";
}

// Each sync round stores the signed-in member again, with its new last sync: the plug-ins'
// look-ups and the exports read the members in between.
TEST_F(WorldTest, theMemberListStaysWhileTheSameMemberStaysSignedInWithTheSameRole) {
    makeWorld().teamSession().setMember(member(TeamMember::Role::admin));
    World& world = startedWorld();
    TeamMember other(QStringLiteral("m-2"), QStringLiteral("t-1"), QStringLiteral("Bo"),
                     QStringLiteral("bo@example.org"), TeamMember::ActiveState::active,
                     TeamMember::Role::admin, std::nullopt, {}, QStringLiteral("0,1,2,3,4,5,6"), true,
                     QString());
    TeamMember synced = member(TeamMember::Role::admin);
    synced.setLastSync(Clock::now());
    const struct {
        const char* sentence;
        std::optional<TeamMember> member;
        bool kept;
    } steps[] = {
        {"the first sync round after the start", member(TeamMember::Role::admin), true},
        {"a sync round of the same member", synced, true},
        {"new working times of the same member",
         member(TeamMember::Role::admin, QStringLiteral("60,0,0,0,0,0,0")), true},
        {"the same member without administrator rights", member(TeamMember::Role::user), false},
        {"another member", other, false},
        {"a sign-out", std::nullopt, true},
        {"the same member signing in again", other, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sentence);
        world.membersModel().setMembers({member(TeamMember::Role::admin), other});
        world.membersModel().setLastRefreshDate(Clock::now());
        world.teamSession().setMember(step.member);
        EXPECT_EQ(world.membersModel().members().size(), step.kept ? 2 : 0);
        EXPECT_EQ(world.membersModel().lastRefreshDate().isValid(), step.kept);
    }
}

TEST_F(WorldTest, absencesRecomputeTheirTotalsOnlyWhenTheMembersTheyReadChange) {
    World& world = startedWorld();
    ObjectContext& view = *world.model().coreDataCoordinator().viewContext();
    auto* absence = createNewEntity<NonWorkingRecord>(view);
    const TeamMember other(QStringLiteral("m-2"), QStringLiteral("t-1"), QStringLiteral("Bo"),
                           QStringLiteral("bo@example.org"), TeamMember::ActiveState::active,
                           TeamMember::Role::user, std::nullopt, {}, QStringLiteral("0,1,2,3,4,5,6"), false,
                           QString());
    const struct {
        QList<TeamMember> members;
        bool reset;
        const char* why;
    } steps[] = {
        {{member(TeamMember::Role::admin)}, true, "a new list"},
        {{member(TeamMember::Role::admin)}, false, "the same list again, as every intent asks for one"},
        {{member(TeamMember::Role::admin, QStringLiteral("7200,0,0,0,0,0,0"))}, true, "other working times"},
        {{member(TeamMember::Role::admin, QStringLiteral("7200,0,0,0,0,0,0")), other},
         true,
         "one member more"},
        {{}, true, "nobody"},
        {{}, false, "still nobody"},
    };
    for (const auto& step : steps) {
        absence->setValue(QStringLiteral("localCacheData"), QByteArray("{}"));
        world.membersModel().setMembers(step.members);
        world.membersModel().refresh(false);
        EXPECT_EQ(!absence->value(QStringLiteral("localCacheData")).isValid(), step.reset) << step.why;
    }
}

TEST_F(WorldTest, aStoreThatFailsToLoadEndsTheProgramAfterItsAlert) {
    QDir().mkpath(home.filePath(QStringLiteral("data/Velt3/Velt3.data")));
    World& world = makeWorld();
    QList<int> exits;
    world.alertsController().setExitHandler([&](int status) { exits << status; });
    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    bool continued = false;
    world.loadStores([&] { continued = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !exits.isEmpty(); }));
    EXPECT_EQ(exits, QList<int>{AlertsController::databaseErrorExitStatus});
    EXPECT_NE(AlertsController::databaseErrorExitStatus, 0);
    EXPECT_FALSE(continued);
    EXPECT_TRUE(world.isInitializing()) << "the world stays loading";
    EXPECT_FALSE(world.isInitialized());
}

// Ending the world waits for the sync's background work, which may need the main thread; the
// events handled meanwhile must still find every part of the world in place.
TEST_F(WorldTest, theSyncsBackgroundWorkEndsWhileTheRestOfTheWorldStands) {
    World& started = makeWorld();
    QPointer<ReminderController> reminders(&started.reminderController());
    std::atomic<bool> running = false;
    std::atomic<bool> released = false;
    started.cloudKitCoordinator().operationQueue().addOperation(std::make_shared<BlockOperation>([&] {
        running = true;
        while (!released)
            QThread::msleep(1);
    }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return running.load(); }));
    std::optional<bool> remindersStoodWhenHandled;
    QTimer::singleShot(0, [&] {
        remindersStoodWhenHandled = !reminders.isNull();
        released = true;
    });
    world.reset();
    EXPECT_EQ(remindersStoodWhenHandled, true);
}

TEST_F(WorldTest, aTeamSignOutResetsTheRecordsFilter) {
    World& world = startedWorld();
    RecordsFilterModel& filter = world.recordsFilterModel();
    filter.setSelectedTaskIDs(QStringList{QStringLiteral("T-1")});
    filter.setNotesSearchTerm(QStringLiteral("review"));
    filter.setBillable(true);
    ASSERT_EQ(filter.activeFilterCount(), 3);
    world.apiClient().logout(true);
    EXPECT_EQ(filter.activeFilterCount(), 0) << "also a silent sign-out";
    EXPECT_FALSE(filter.selectedTaskIDs());
}

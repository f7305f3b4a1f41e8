#include "WorldFixture.h"

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/shell/AppDelegate.h"
#include "app/Classes/sync/CloudKitSync.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include "clouddb/TestCloudServer.h"
#include "team/TestKeyring.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

// Two installations of the program, each with its own store and settings, syncing through one
// cloud server of the test's own; the password in a keychain of the test's own.
class WorldSyncTest : public WorldFixture {
protected:
    // A sync chain with a real server takes a few seconds; a slow machine gets plenty.
    static constexpr int syncLimitMs = 120000;

    void SetUp() override {
        WorldFixture::SetUp();
        ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
        ASSERT_TRUE(keyring.failure().isEmpty()) << keyring.failure().toStdString();
    }
    void TearDown() override {
        delegate.reset();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget))
                delete widget;
            else
                widget->close();
        }
        other.reset();
        WorldFixture::TearDown();
    }

    // The second machine: its own data folder and settings file, started.
    World& startOtherWorld() {
        const UserDefaults settings(otherHome.filePath(QStringLiteral("defaults.ini")));
        turnOnCloudSync(settings, server.configuration());
        const QByteArray previous = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", otherHome.filePath(QStringLiteral("data")).toUtf8());
        other = std::make_unique<World>(std::make_unique<TestBuilder>(settings, otherMade, otherSent));
        // The store, the caches and the change stores take their folders while loading.
        other->loadStores({});
        qputenv("XDG_DATA_HOME", previous);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return other->isInitialized(); }));
        return *other;
    }

    // Waits until the running chain, or one started now, has ended.
    static bool syncEnded(World& world) {
        bool ended = false;
        world.syncController().syncAll([&] { ended = true; });
        return TestSupport::waitUntil([&] { return ended; }, syncLimitMs);
    }

    static Project* addProject(World& world, const QString& name) {
        Project* project = world.model().createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), name);
        return project;
    }
    static bool hasProject(World& world, const QString& name) {
        ObjectContext& view = *world.model().coreDataCoordinator().viewContext();
        const QList<ManagedObject*> projects =
            fetch(view, Project::entityName(), std::nullopt, std::nullopt, std::nullopt);
        return std::any_of(projects.begin(), projects.end(), [&](ManagedObject* project) {
            return project->value(QStringLiteral("name")).toString() == name;
        });
    }

    TestCloudServer server;
    TestKeyring keyring;
    QTemporaryDir otherHome;
    QStringList otherMade;
    QStringList otherSent;
    std::unique_ptr<World> other;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(WorldSyncTest, aProjectMadeOnOneMachineReachesTheOtherThroughTheProgramsOwnSync) {
    turnOnCloudSync(defaults(), server.configuration());
    World& first = startedWorld();
    ASSERT_TRUE(syncEnded(first));
    World& second = startOtherWorld();
    ASSERT_TRUE(syncEnded(second));

    // A save with an unsent change syncs by itself; the other machine hears of it and pulls.
    addProject(first, QStringLiteral("Harbour survey"));
    ASSERT_TRUE(first.model().coreDataCoordinator().viewContext()->save());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return hasProject(second, QStringLiteral("Harbour survey")); },
                                       syncLimitMs));
    EXPECT_FALSE(first.syncController().cloudKitSync().saveMonitor().hasPendingChanges());
}

TEST_F(WorldSyncTest, quittingSavesAndSendsTheLastChangeBeforeTheProgramEnds) {
    turnOnCloudSync(defaults(), server.configuration());
    makeWorld();
    delegate = std::make_unique<AppDelegate>(*world);
    QList<bool> replies;
    delegate->setTerminationHandlerForTesting([&](bool terminate) { replies << terminate; });
    delegate->applicationWillFinishLaunching();
    delegate->initializeModels();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return delegate->hasCompletedStartUp(); }));
    ASSERT_TRUE(syncEnded(*world));

    // Typed and not saved yet when the user quits.
    addProject(*world, QStringLiteral("Last words"));
    delegate->applicationShouldTerminate();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !replies.isEmpty(); }, syncLimitMs));
    EXPECT_EQ(replies, QList<bool>{true});
    EXPECT_FALSE(world->syncController().cloudKitSync().saveMonitor().hasPendingChanges())
        << "sent before the answer, not left for the next launch";

    World& later = startOtherWorld();
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return hasProject(later, QStringLiteral("Last words")); }, syncLimitMs));
}

TEST_F(WorldSyncTest, theRemindersAreRebuiltOnceTheFirstSyncChainHasEnded) {
    turnOnCloudSync(defaults(), server.configuration());
    World& started = makeWorld();
    // Working days Monday to Friday: each has a reminder to start tracking.
    started.loadStores([&] {
        ObjectContext& view = *started.model().coreDataCoordinator().viewContext();
        Preferences::fetch(view)->setValue(QStringLiteral("workingTimes"),
                                           QStringLiteral("0,28800,28800,28800,28800,28800,0"));
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return started.isInitialized(); }));
    EXPECT_TRUE(started.reminderController().pendingIdentifiers().isEmpty()) << "nothing before the chain";
    bool chainRunningAtRebuild = true;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            if (started.reminderController().pendingIdentifiers().isEmpty())
                return false;
            chainRunningAtRebuild = started.syncController().cloudKitSync().isSyncing();
            return true;
        },
        syncLimitMs));
    EXPECT_FALSE(chainRunningAtRebuild);
}

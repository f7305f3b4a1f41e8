#include "app/Classes/sync/SyncController.h"

#include "SyncInstance.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/CloudKitSync.h"
#include "app/Classes/sync/SharedDataCoordinatorApp.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/AsyncOperation.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include "clouddb/TestCloudServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

using Event = SyncController::Event;

namespace {

// One installation with its controller, set up, in a folder of its own.
struct Installation {
    Installation(const CloudServerConfiguration& server, int cloudSyncState,
                 const std::optional<SyncEngineSlot>& team = std::nullopt) {
        const QByteArray previous = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        const UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
        preferences = std::make_shared<LocalPreferences>(defaults);
        preferences->setCloudSyncState(cloudSyncState);
        model = std::make_unique<DataModel>(preferences, std::make_shared<TeamSession>(defaults));
        model->coreDataCoordinator().setupCoreDataStack([] {});
        view = model->coreDataCoordinator().viewContext();
        coordinator.container().setConfiguration(server);
        shared = std::make_unique<SharedDataCoordinatorApp>(
            coordinator, *model, nullptr, UserDefaults(folder.filePath(QStringLiteral("s.ini"))));
        controller = std::make_unique<SyncController>(coordinator, *shared, *model);
        if (team)
            controller->setTeamSync(*team);
        qputenv("XDG_DATA_HOME", previous);
        for (Event event : {Event::syncStarted, Event::syncFinished})
            controller->addObserver(
                &receiver, [this, event](EventProtocol*, const QVariant&) { events.append(event); }, event);
        controller->setup();
    }
    ~Installation() {
        controller.reset();
        shared.reset();
        model.reset();
    }

    Project* addProject(const QString& name) {
        Project* project = model->createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), name);
        EXPECT_TRUE(view->save());
        return project;
    }

    QTemporaryDir folder;
    std::shared_ptr<LocalPreferences> preferences;
    std::unique_ptr<DataModel> model;
    ObjectContext* view = nullptr;
    CloudKitCoordinator coordinator;
    std::unique_ptr<SharedDataCoordinatorApp> shared;
    std::unique_ptr<SyncController> controller;
    QObject receiver;
    QList<Event> events;
};

} // namespace

class SyncControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString(); }

    bool onServer(const QString& id) {
        return server.request("GET", QStringLiteral("velt-sync/") +
                                         QString::fromLatin1(QUrl::toPercentEncoding(id))) == 200;
    }

    TestCloudServer server;
    ConfigHome configHome;
};

TEST_F(SyncControllerTest, WithNoKindOfSyncOnAChainEndsAtOnceAndSaysNothing) {
    Installation off(server.configuration(), 2);
    off.events.clear();
    bool called = false;
    off.controller->syncAll([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(off.controller->isAnySyncEnabled());
    EXPECT_EQ(off.controller->pendingStepCount(), 0);
    TestSupport::spinFor(100);
    EXPECT_TRUE(off.events.isEmpty());
}

TEST_F(SyncControllerTest, AChainSyncsTheCloudAndPublishesTheSharedRecordAndCallersShareItsEnd) {
    Installation machine(server.configuration(), 1);
    machine.addProject(QStringLiteral("Web"));
    machine.events.clear();
    int first = 0;
    int second = 0;
    machine.controller->syncAll([&] { ++first; });
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return machine.controller->cloudKitSync().isSyncing(); }, 30000));
    machine.controller->syncAll([&] { ++second; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first == 1 && second == 1; }, 60000));
    EXPECT_TRUE(onServer(QStringLiteral("SharedDataUniqueID")));
    EXPECT_TRUE(machine.shared->oldData().has_value());
    EXPECT_EQ(machine.events.first(), Event::syncStarted);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return machine.events.last() == Event::syncFinished; }, 5000));
    EXPECT_FALSE(machine.controller->cloudKitSync().saveMonitor().hasPendingChanges());
}

TEST_F(SyncControllerTest, ASaveWithUnsentChangesSyncsASecondLaterAndOtherMachinesHearOfIt) {
    Installation first(server.configuration(), 1);
    Installation second(server.configuration(), 1);
    bool done = false;
    first.controller->syncAll([&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }, 60000));
    done = false;
    second.controller->syncAll([&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }, 60000));

    // No call of syncAll from here on: the save starts the chain on the first machine, and
    // the zone's watcher starts it on the second.
    const QString id = first.addProject(QStringLiteral("Written on the first"))->uniqueID();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return fetch<Project>(*second.view, id) != nullptr; }, 60000));
    EXPECT_TRUE(onServer(id + QStringLiteral("///Project")));
}

TEST_F(SyncControllerTest, APushWithoutTheCloudKeyStartsNothingAndItsCompletionWaitsForTheNextChain) {
    Installation machine(server.configuration(), 1);
    bool pushed = false;
    machine.controller->syncFromUserInfo({{QStringLiteral("other"), 1}}, [&] { pushed = true; });
    TestSupport::spinFor(1500);
    EXPECT_FALSE(pushed);
    EXPECT_FALSE(machine.controller->cloudKitSync().isSyncing());
    bool chained = false;
    machine.controller->syncAll([&] { chained = true; });
    EXPECT_TRUE(TestSupport::waitUntil([&] { return chained && pushed; }, 60000));
}

TEST_F(SyncControllerTest, CancellingDropsTheWaitingCompletionsAndSaysTheSyncFinished) {
    Installation machine(server.configuration(), 1);
    machine.addProject(QStringLiteral("Web"));
    int called = 0;
    machine.controller->syncAll([&] { ++called; });
    machine.controller->syncAll([&] { ++called; });
    machine.events.clear();
    machine.controller->cancelAll();
    EXPECT_EQ(machine.events, QList<Event>{Event::syncFinished});
    EXPECT_FALSE(machine.controller->cloudKitSync().isSyncing());
    TestSupport::waitUntil([&] { return machine.controller->pendingStepCount() == 0; }, 30000);
    TestSupport::spinFor(200);
    EXPECT_EQ(called, 0);
}

namespace {

// An engine plugged into a slot, whose step only counts that it ran.
struct CountingEngine : EventProtocol {
    struct Step : AsyncOperation {
        Step(int& runs, QList<std::function<void()>>* held) : runs(runs), held(held) {}
        void performOperation() override {
            MainQueue::async([this, self = shared_from_this()] {
                auto finish = [this, self] {
                    ++runs;
                    finishOperation();
                };
                if (held)
                    held->append(finish);
                else
                    finish();
            });
        }
        int& runs;
        QList<std::function<void()>>* held = nullptr;
    };

    SyncEngineSlot slot() {
        SyncEngineSlot slot;
        slot.events = this;
        slot.isOn = [this] { return on; };
        slot.isSyncing = [] { return false; };
        slot.hasPendingChanges = [] { return false; };
        slot.makeOperation = [this] { return std::make_shared<Step>(runs, holding ? &held : nullptr); };
        slot.currentSyncToken = [] { return QStringLiteral("token-7"); };
        return slot;
    }

    // Finishes the step held longest.
    void release() { held.takeFirst()(); }

    bool on = true;
    int runs = 0;
    // Whether steps wait in `held` until released.
    bool holding = false;
    QList<std::function<void()>> held;
};

} // namespace

TEST_F(SyncControllerTest, WithOnlyTheTeamOnTheChainIsTheTeamStepAndOnlyAForeignTokenStartsIt) {
    CountingEngine team;
    Installation machine(server.configuration(), 2, team.slot());
    bool done = false;
    machine.controller->syncAll([&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_EQ(team.runs, 1);
    EXPECT_FALSE(machine.shared->oldData()) << "no extension data while cloud sync is off";

    machine.controller->syncFromUserInfo({{QStringLiteral("sync_token"), QStringLiteral("token-7")}});
    TestSupport::spinFor(1500);
    EXPECT_EQ(team.runs, 1) << "our own sync's push";
    machine.controller->syncFromUserInfo({{QStringLiteral("sync_token"), QStringLiteral("token-8")}});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return team.runs == 2; }, 5000));
}

TEST_F(SyncControllerTest, ACompletionWaitsForTheChainItAskedForAndNotForOneRunningBefore) {
    CountingEngine team;
    team.holding = true;
    Installation machine(server.configuration(), 2, team.slot());
    bool first = false;
    bool second = false;
    machine.controller->syncAll([&] { first = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return team.held.size() == 1; }));
    // No engine says it syncs, so this call queues a chain of its own behind the first.
    machine.controller->syncAll([&] { second = true; });
    team.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return team.held.size() == 1; }));
    TestSupport::spinFor(100);
    EXPECT_FALSE(second) << "the step of its own chain has not ended";
    team.release();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return second; }));
    EXPECT_EQ(team.runs, 2);
}

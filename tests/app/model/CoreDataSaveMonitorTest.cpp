#include "DataModelFixture.h"

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "platform/objectstore/EntityDescription.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QFileInfo>

#include <thread>

// A local and a team monitor on the store of a data model, both switched on, with the
// local project Web already saved and collected once and confirmed.
class CoreDataSaveMonitorTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        local = std::make_unique<CoreDataSaveMonitor>(SourceType::local, *model);
        team = std::make_unique<CoreDataSaveMonitor>(SourceType::team, *model);
        local->addObserver(
            &receiver, [this](EventProtocol*, const QVariant&) { ++announcements; },
            CoreDataSaveMonitor::Event::didCollectNewEvents);
        local->setMonitoringEnabled(true);
        team->setMonitoringEnabled(true);
        web = model->createProject(SourceType::local);
        web->setValue(QStringLiteral("name"), QStringLiteral("Web"));
        ASSERT_TRUE(view->save());
        sendAndConfirm(*local);
        ASSERT_EQ(counter(web), std::nullopt);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return announcements == 1; }));
        announcements = 0;
    }
    void TearDown() override {
        local.reset();
        team.reset();
        DataModelFixture::TearDown();
    }

    // As a sync engine does it, from a thread of its own.
    CoreDataSaveMonitor::PendingChanges collect(CoreDataSaveMonitor& monitor, int limit = 500) {
        CoreDataSaveMonitor::PendingChanges pending;
        std::thread([&] { pending = monitor.collectPendingChanges(limit); }).join();
        return pending;
    }
    void markSent(CoreDataSaveMonitor& monitor, const CoreDataSaveMonitor::PendingChanges& pending) {
        for (const QJsonObject& dict : pending.updates)
            monitor.markProcessed(CoreDataSaveMonitor::changeKey(
                dict.value(QStringLiteral("type")).toString(), dict.value(QStringLiteral("id")).toString()));
        for (const auto& deletion : pending.deletions)
            monitor.markProcessed(CoreDataSaveMonitor::changeKey(deletion.entityName, deletion.uniqueID));
    }
    CoreDataSaveMonitor::PendingChanges sendAndConfirm(CoreDataSaveMonitor& monitor) {
        const CoreDataSaveMonitor::PendingChanges pending = collect(monitor);
        markSent(monitor, pending);
        monitor.confirmProcessedChanges();
        return pending;
    }
    std::optional<qint64> counter(AData* object, CoreDataSaveMonitor* monitor = nullptr) {
        return (monitor ? monitor : local.get())
            ->pendingCounter(CoreDataSaveMonitor::changeKey(object->entity().name(), object->uniqueID()));
    }
    static QStringList names(const CoreDataSaveMonitor::PendingChanges& pending) {
        QStringList list;
        for (const QJsonObject& dict : pending.updates)
            list << dict.value(QStringLiteral("name")).toString();
        return list;
    }
    void rename(ManagedObject* object, const QString& name) {
        object->setValue(QStringLiteral("name"), name);
        ASSERT_TRUE(view->save());
    }

    std::unique_ptr<CoreDataSaveMonitor> local;
    std::unique_ptr<CoreDataSaveMonitor> team;
    int announcements = 0;
    Project* web = nullptr;
};

TEST_F(CoreDataSaveMonitorTest, AChangeIsCountedCollectedAndForgottenOnceConfirmed) {
    rename(web, QStringLiteral("Web 2"));
    rename(web, QStringLiteral("Web 3"));
    EXPECT_EQ(counter(web), 2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return announcements == 2; }));
    // A save with nothing to send announces nothing.
    web->setValue(QStringLiteral("localCacheData"), QByteArray("{}"));
    ASSERT_TRUE(view->save());
    TestSupport::spinFor(20);
    EXPECT_EQ(announcements, 2);

    const auto pending = collect(*local);
    EXPECT_EQ(names(pending), (QStringList{"Web 3"}));
    EXPECT_TRUE(pending.deletions.isEmpty());
    EXPECT_EQ(counter(web), 1);
    markSent(*local, pending);
    EXPECT_EQ(local->processedUniqueIDs(), (QSet<QString>{web->uniqueID()}));
    local->confirmProcessedChanges();
    EXPECT_EQ(counter(web), std::nullopt);
    EXPECT_TRUE(local->processedUniqueIDs().isEmpty());
    EXPECT_TRUE(collect(*local).updates.isEmpty());
}

TEST_F(CoreDataSaveMonitorTest, AChangeMadeWhileSendingSurvivesTheConfirmation) {
    rename(web, QStringLiteral("Web 2"));
    const auto pending = collect(*local);
    markSent(*local, pending);
    rename(web, QStringLiteral("Web 3"));
    EXPECT_EQ(counter(web), 2);
    local->confirmProcessedChanges();
    EXPECT_EQ(counter(web), 1);
    EXPECT_EQ(names(collect(*local)), (QStringList{"Web 3"}));
}

TEST_F(CoreDataSaveMonitorTest, AChangeSentAndNotYetConfirmedIsNotCollectedAgain) {
    rename(web, QStringLiteral("Web 2"));
    Project* mobile = model->createProject(SourceType::local);
    mobile->setValue(QStringLiteral("name"), QStringLiteral("Mobile"));
    ASSERT_TRUE(view->save());

    const auto first = collect(*local, 1);
    ASSERT_EQ(first.updates.size(), 1);
    markSent(*local, first);
    const auto second = collect(*local, 1);
    ASSERT_EQ(second.updates.size(), 1);
    EXPECT_NE(names(second), names(first));
    EXPECT_EQ(names(collect(*local, 1)), names(second)) << "the unconfirmed one stays out of later ones";
    // A change on its way is left out when asked.
    const QJsonObject secondDict = second.updates.first();
    CoreDataSaveMonitor::PendingChanges without;
    std::thread([&] {
        without = local->collectPendingChanges(
            5, {CoreDataSaveMonitor::changeKey(secondDict.value(QStringLiteral("type")).toString(),
                                               secondDict.value(QStringLiteral("id")).toString())});
    }).join();
    EXPECT_TRUE(without.updates.isEmpty());

    // Changed again before its confirmation: sent once more after it.
    Project* sent = names(first) == QStringList{QStringLiteral("Mobile")} ? mobile : web;
    rename(sent, QStringLiteral("Renamed"));
    local->confirmProcessedChanges();
    EXPECT_EQ(counter(sent), 1);
    EXPECT_EQ(names(collect(*local)).size(), 2);
}

TEST_F(CoreDataSaveMonitorTest, DeletionsAreSentByIdentifierAndARecreatedObjectAsAChange) {
    // Saved, then deleted before any sync: the peer learns of a deletion of an object it
    // never saw, which it ignores.
    Project* brief = model->createProject(SourceType::local);
    ASSERT_TRUE(view->save());
    const QString briefID = brief->uniqueID();
    rename(web, QStringLiteral("Web 2"));
    view->deleteObject(web);
    view->deleteObject(brief);
    ASSERT_TRUE(view->save());
    const QString webKey = CoreDataSaveMonitor::changeKey(QStringLiteral("Project"), web->uniqueID());
    EXPECT_EQ(local->pendingCounter(webKey), -100);

    auto pending = collect(*local);
    EXPECT_TRUE(pending.updates.isEmpty());
    QSet<QString> deleted;
    for (const auto& deletion : pending.deletions) {
        EXPECT_EQ(deletion.entityName, QStringLiteral("Project"));
        deleted << deletion.uniqueID;
    }
    EXPECT_EQ(deleted, (QSet<QString>{web->uniqueID(), briefID}));
    EXPECT_EQ(local->pendingCounter(webKey), -99);

    // Made again under the same identifier before the deletion was confirmed.
    Project* again = model->createProject(SourceType::local);
    again->setValue(QStringLiteral("uniqueID"), briefID);
    again->setValue(QStringLiteral("name"), QStringLiteral("Brief again"));
    ASSERT_TRUE(view->save());
    pending = collect(*local);
    EXPECT_EQ(names(pending), (QStringList{"Brief again"}));
    EXPECT_EQ(pending.deletions.size(), 1);
    EXPECT_EQ(counter(again), 1);
    markSent(*local, pending);
    local->confirmProcessedChanges();
    EXPECT_EQ(counter(again), std::nullopt);
    EXPECT_EQ(local->pendingCounter(webKey), std::nullopt);
}

// Deleting all data reads no row into an object: the deletions are counted from the rows.
TEST_F(CoreDataSaveMonitorTest, DeletingAllDataCountsTheDeletionOfEveryLiveObjectOfItsSource) {
    Project* shared = model->createProject(SourceType::team);
    auto* task = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
    TimedTaskRecord* record = model->createTimedTaskRecord(task);
    auto* placeholder = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
    placeholder->setValue(QStringLiteral("revision"), -1);
    ASSERT_TRUE(view->save());
    sendAndConfirm(*local);
    sendAndConfirm(*team);
    const QString recordKey = CoreDataSaveMonitor::changeKey(record->entity().name(), record->uniqueID());
    ASSERT_EQ(local->pendingCounter(recordKey), std::nullopt);

    bool done = false;
    model->coreDataCoordinator().performBackgroundTask([&](ObjectContext*) { model->deleteAllData(); },
                                                       [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_EQ(counter(web), CoreDataSaveMonitor::deletedValue);
    EXPECT_EQ(counter(task), CoreDataSaveMonitor::deletedValue);
    EXPECT_EQ(local->pendingCounter(recordKey), CoreDataSaveMonitor::deletedValue);
    EXPECT_EQ(counter(shared), std::nullopt) << "of the other source";
    EXPECT_EQ(counter(shared, team.get()), CoreDataSaveMonitor::deletedValue);
    EXPECT_EQ(counter(placeholder), std::nullopt) << "never live";
    QSet<QString> deleted;
    for (const auto& deletion : collect(*local).deletions)
        deleted << deletion.uniqueID;
    EXPECT_EQ(deleted, (QSet<QString>{web->uniqueID(), task->uniqueID(), record->uniqueID()}));
}

TEST_F(CoreDataSaveMonitorTest, PendingChangesOutliveTheProcess) {
    rename(web, QStringLiteral("Web 2"));
    Project* gone = model->createProject(SourceType::local);
    ASSERT_TRUE(view->save());
    const QString goneID = gone->uniqueID();
    view->deleteObject(gone);
    ASSERT_TRUE(view->save());
    local.reset();
    EXPECT_TRUE(QFileInfo(CoreDataSaveMonitor::transitCachePath(SourceType::local)).isDir());
    EXPECT_TRUE(
        CoreDataSaveMonitor::transitCachePath(SourceType::team).endsWith("/Velt3/TeamVelt.transitcache"));

    local = std::make_unique<CoreDataSaveMonitor>(SourceType::local, *model);
    const auto pending = sendAndConfirm(*local);
    EXPECT_EQ(names(pending), (QStringList{"Web 2"}));
    ASSERT_EQ(pending.deletions.size(), 1);
    EXPECT_EQ(pending.deletions.first().uniqueID, goneID);
    local = std::make_unique<CoreDataSaveMonitor>(SourceType::local, *model);
    EXPECT_EQ(counter(web), std::nullopt);
}

TEST_F(CoreDataSaveMonitorTest, EachMonitorCountsOnlyLiveObjectsOfItsSourceWithRelevantChanges) {
    Project* shared = model->createProject(SourceType::team);
    auto* placeholder = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
    placeholder->setValue(QStringLiteral("revision"), -1);
    ASSERT_TRUE(view->save());
    EXPECT_EQ(counter(shared), std::nullopt);
    EXPECT_EQ(counter(shared, team.get()), 1);
    EXPECT_EQ(counter(placeholder), std::nullopt);

    // Only derived or display values: no sync change.
    web->setValue(QStringLiteral("localCacheData"), QByteArray("{}"));
    web->setValue(QStringLiteral("revision"), 5);
    shared->setValue(QStringLiteral("sortIndex"), 4);
    ASSERT_TRUE(view->save());
    EXPECT_EQ(counter(web), std::nullopt);
    EXPECT_EQ(counter(shared, team.get()), 1);

    // A sync engine can still send an object that no monitored save counted.
    local->markObjectChanged(placeholder);
    EXPECT_EQ(counter(placeholder), 1);
}

TEST_F(CoreDataSaveMonitorTest, AMarkedChangeIsAnnouncedWithTheNextSave) {
    // The resolver marks a merged record before its own save: announcing it at once would
    // let a sync engine collect before the record is stored, and drop it as vanished.
    local->markObjectChanged(web);
    EXPECT_EQ(counter(web), 1);
    TestSupport::spinFor(20);
    EXPECT_EQ(announcements, 0);

    web->setValue(QStringLiteral("localCacheData"), QByteArray("{}"));
    ASSERT_TRUE(view->save());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return announcements == 1; }));
    EXPECT_EQ(counter(web), 1);
}

// A seed marks thousands of objects in one call: each counts as if marked on its own.
TEST_F(CoreDataSaveMonitorTest, MarkingManyObjectsAtOnceCountsEachAsMarkingThemOneByOne) {
    rename(web, QStringLiteral("Web 2"));
    Project* fresh = model->createProject(SourceType::local);
    Project* placeholder = model->createProject(SourceType::local);
    placeholder->setValue(QStringLiteral("revision"), -1);
    Project* theirs = model->createProject(SourceType::team);
    ASSERT_TRUE(view->save());
    ASSERT_EQ(counter(web), 1);
    ASSERT_EQ(counter(fresh), 1);
    ASSERT_EQ(counter(placeholder), std::nullopt);
    ASSERT_EQ(counter(theirs, team.get()), 1);

    // Web twice, as a list may hold it; a marked object counts whatever its revision.
    local->markObjectsChanged({web, fresh, placeholder, theirs, web, nullptr});
    EXPECT_EQ(counter(web), 3);
    EXPECT_EQ(counter(fresh), 2);
    EXPECT_EQ(counter(placeholder), 1);
    EXPECT_EQ(counter(theirs), std::nullopt);
    EXPECT_EQ(counter(theirs, team.get()), 1);
    EXPECT_EQ(names(collect(*local)).size(), 3);
}

TEST_F(CoreDataSaveMonitorTest, BackgroundTasksAreCountedButSyncTasksAreNot) {
    const QString webID = web->uniqueID();
    int done = 0;
    model->coreDataCoordinator().performBackgroundTask(
        [&](ObjectContext* context) {
            fetch<Project>(*context, webID)
                ->setValue(QStringLiteral("name"), QStringLiteral("from a plug-in"));
        },
        [&] { ++done; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done == 1; }));
    EXPECT_EQ(counter(web), 1);

    model->coreDataCoordinator().performSyncTask(
        [&](ObjectContext* context) {
            fetch<Project>(*context, webID)->setValue(QStringLiteral("name"), QStringLiteral("from a peer"));
            createNewEntity<Project>(*context);
        },
        [&](bool) { ++done; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done == 2; }));
    EXPECT_EQ(counter(web), 1);
    EXPECT_EQ(collect(*local).updates.size(), 1);

    local->setMonitoringEnabled(false);
    rename(web, QStringLiteral("unseen"));
    EXPECT_EQ(counter(web), 1);
}

TEST_F(CoreDataSaveMonitorTest, ACollectionTakesAtMostItsLimitAndBadKeysAreLeftAlone) {
    for (const char* name : {"A", "B", "C"})
        model->createProject(SourceType::local)->setValue(QStringLiteral("name"), QLatin1String(name));
    ASSERT_TRUE(view->save());
    const auto first = collect(*local, 2);
    EXPECT_EQ(first.updates.size(), 2);
    markSent(*local, first);
    local->markProcessed(QStringLiteral("Project"));
    local->markProcessed(QStringLiteral("Project##a##b"));
    local->confirmProcessedChanges();
    const auto rest = collect(*local, 2);
    ASSERT_EQ(rest.updates.size(), 1);
    EXPECT_FALSE(names(first).contains(names(rest).first()));
}

TEST_F(CoreDataSaveMonitorTest, AnUpdateIsCountedWhenAnotherContextSavesInTheMiddleOfItsSave) {
    Project* other = model->createProject(SourceType::local);
    ASSERT_TRUE(view->save());
    sendAndConfirm(*local);
    const QString otherID = other->uniqueID();
    ObjectContext* background = model->backgroundContext();
    // Between the view context's will-save and its did-save, the shared background context
    // saves an update of its own.
    bool interleaved = false;
    const int token = model->coreDataCoordinator().addSaveObserver(
        [&](ObjectContext* context) {
            if (context != view || interleaved)
                return;
            interleaved = true;
            background->performAndWait([&] {
                fetch<Project>(*background, otherID)->setValue(QStringLiteral("note"), QStringLiteral("b"));
                background->save();
            });
        },
        [](const SaveNotification&) {});
    rename(web, QStringLiteral("Web 2"));
    model->coreDataCoordinator().removeSaveObserver(token);
    ASSERT_TRUE(interleaved);
    EXPECT_EQ(counter(other), 1);
    EXPECT_EQ(counter(web), 1);
}

TEST_F(CoreDataSaveMonitorTest, ClearingForgetsEverythingPending) {
    rename(web, QStringLiteral("Web 2"));
    local->markProcessed(CoreDataSaveMonitor::changeKey(QStringLiteral("Project"), web->uniqueID()));
    local->clear();
    EXPECT_EQ(counter(web), std::nullopt);
    EXPECT_TRUE(local->processedUniqueIDs().isEmpty());
    local = std::make_unique<CoreDataSaveMonitor>(SourceType::local, *model);
    EXPECT_TRUE(collect(*local).updates.isEmpty());
}

#include "SyncInstance.h"

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/sync/CloudKitCache.h"
#include "app/Classes/sync/CloudKitCustomZoneOperation.h"
#include "app/Classes/sync/CloudKitPullChangesOperation.h"
#include "app/Classes/sync/CloudKitPushChangesOperation.h"
#include "app/Classes/sync/CloudKitSeedOperation.h"
#include "app/SharedClasses/CloudKitRecordValues.h"
#include "platform/dispatch/OperationQueue.h"
#include "platform/objectstore/EntityDescription.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Plinth/PersistableList.h"

#include "clouddb/FaultProxy.h"
#include "clouddb/TestCloudServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include <atomic>
#include <limits>

using Event = CloudKitSync::Event;

// A server of the test's own and the user defaults in a temporary folder.
class CloudKitSyncTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString(); }

    // A category, a project, a timed task and a finished record on that machine, saved.
    static TimedTaskRecord* addProjectWithRecord(SyncInstance& instance, const QString& projectName) {
        DataModel& model = *instance.model;
        ProjectCategory* category = model.createCategory(QStringLiteral("Clients"), SourceType::local);
        Project* project = model.createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), projectName);
        project->setToOne(QStringLiteral("relatedCategory"), category);
        auto* task = static_cast<TimedTask*>(model.createTask(project, TaskType::timed));
        task->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        TimedTaskRecord* record = model.createTimedTaskRecord(task);
        record->setValue(QStringLiteral("timeStart"), QDateTime(QDate(2024, 3, 20), QTime(8, 0)));
        record->setValue(QStringLiteral("timeEnd"), QDateTime(QDate(2024, 3, 20), QTime(9, 30)));
        EXPECT_TRUE(instance.view->save());
        return record;
    }

    // A project with `count` finished records of an hour each, saved.
    static void addRecords(SyncInstance& instance, int count) {
        auto* task =
            static_cast<TimedTask*>(addProjectWithRecord(instance, QStringLiteral("Web"))->relatedTask());
        for (int i = 1; i < count; ++i) {
            TimedTaskRecord* more = instance.model->createTimedTaskRecord(task);
            more->setValue(QStringLiteral("timeStart"),
                           QDateTime(QDate(2024, 3, 1), QTime(8, 0)).addSecs(i * 3600));
            more->setValue(QStringLiteral("timeEnd"),
                           QDateTime(QDate(2024, 3, 1), QTime(9, 0)).addSecs(i * 3600));
        }
        EXPECT_TRUE(instance.view->save());
    }

    template <class T> static T* find(SyncInstance& instance, const QString& uniqueID) {
        return fetch<T>(*instance.view, uniqueID);
    }

    // The synced objects' documents on the server.
    int recordsOnServer() {
        QByteArray answer;
        if (server.request("GET", QStringLiteral("velt-sync/_all_docs"), {}, &answer) != 200)
            return -1;
        int count = 0;
        for (const QJsonValue& row :
             QJsonDocument::fromJson(answer).object().value(QStringLiteral("rows")).toArray())
            count += row.toObject().value(QStringLiteral("id")).toString().contains(QStringLiteral("///"));
        return count;
    }

    // A synced object's document on the server; empty when it holds none.
    QJsonObject documentOnServer(const QString& uniqueID, const QString& type) {
        QByteArray answer;
        const QString name = CloudKitRecordValues::recordName(uniqueID, type);
        if (server.request("GET", QStringLiteral("velt-sync/") + QUrl::toPercentEncoding(name), {},
                           &answer) != 200)
            return {};
        return QJsonDocument::fromJson(answer).object();
    }

    // Runs the operation on the instance's cloud queue to its end; answers its error.
    static std::optional<CloudError> run(SyncInstance& instance,
                                         const std::shared_ptr<CloudKitBaseOperation>& operation) {
        std::atomic_bool finished = false;
        operation->setFinishHandler([&finished] { finished = true; });
        instance.coordinator->operationQueue().addOperation(operation);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return finished.load(); }, 60000));
        return operation->error();
    }

    // A pull into the instance's store, not started.
    static std::shared_ptr<CloudKitPullChangesOperation> pullOperation(SyncInstance& instance) {
        return std::make_shared<CloudKitPullChangesOperation>(
            *instance.coordinator, *instance.model, instance.engine->saveMonitor(),
            instance.engine->localCache(), instance.engine->syncObjectResolver());
    }

    // The revisions of the synced objects' documents on the server, by unique identifier.
    QHash<QString, QString> revisionsOnServer() {
        QByteArray answer;
        QHash<QString, QString> revisions;
        EXPECT_EQ(server.request("GET", QStringLiteral("velt-sync/_all_docs"), {}, &answer), 200);
        for (const QJsonValue& value :
             QJsonDocument::fromJson(answer).object().value(QStringLiteral("rows")).toArray()) {
            const QJsonObject row = value.toObject();
            if (const auto parts =
                    CloudKitRecordValues::parseRecordName(row.value(QStringLiteral("id")).toString()))
                revisions.insert(
                    parts->first,
                    row.value(QStringLiteral("value")).toObject().value(QStringLiteral("rev")).toString());
        }
        return revisions;
    }

    // The unique identifiers of the instance's time records.
    static QSet<QString> recordIDs(SyncInstance& instance) {
        QSet<QString> identifiers;
        for (ManagedObject* record : fetch(*instance.view, QStringLiteral("TimedTaskRecord"), std::nullopt,
                                           std::nullopt, std::nullopt))
            identifiers.insert(record->value(QStringLiteral("uniqueID")).toString());
        return identifiers;
    }

    // The change tags that the instance's cloud cache holds on disk, by unique identifier.
    static QHash<QString, QString> changeTagsOnDisk(SyncInstance& instance) {
        PersistableList<QString> onDisk(instance.m_folder.path() +
                                        QStringLiteral("/Velt3/Velt3.cloudkitcache"));
        QHash<QString, QString> tags;
        for (const auto& [key, archive] : onDisk.keyValues(std::numeric_limits<qsizetype>::max())) {
            if (const auto record = CloudRecord::fromArchivedSystemFields(archive))
                tags.insert(key, record->changeTag);
        }
        return tags;
    }

    TestCloudServer server;
    ConfigHome configHome;
};

TEST_F(CloudKitSyncTest, CreatedChangedAndDeletedObjectsReachTheOtherStore) {
    SyncInstance first(server.configuration());
    SyncInstance second(server.configuration());
    TimedTaskRecord* record = addProjectWithRecord(first, QStringLiteral("Web"));
    const QString recordID = record->uniqueID();
    const QString projectID = record->relatedTask()->relatedProject()->uniqueID();
    ASSERT_TRUE(first.sync());
    EXPECT_FALSE(first.engine->lastError()) << first.engine->lastError()->text().toStdString();
    EXPECT_EQ(recordsOnServer(), 5) << "preferences, category, project, task and record";

    ASSERT_TRUE(second.sync());
    TimedTaskRecord* arrived = find<TimedTaskRecord>(second, recordID);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->timeEnd(), QDateTime(QDate(2024, 3, 20), QTime(9, 30)));
    ASSERT_TRUE(arrived->relatedTask());
    EXPECT_EQ(arrived->relatedTask()->relatedProject()->uniqueID(), projectID);
    EXPECT_EQ(arrived->relatedTask()->relatedProject()->relatedCategory()->name(), QStringLiteral("Clients"));

    find<Project>(second, projectID)->setValue(QStringLiteral("name"), QStringLiteral("Web shop"));
    ASSERT_TRUE(second.view->save());
    ASSERT_TRUE(second.sync());
    ASSERT_TRUE(first.sync());
    EXPECT_EQ(find<Project>(first, projectID)->name(), QStringLiteral("Web shop"));

    first.model->deleteRecords({find<TimedTaskRecord>(first, recordID)}, true);
    ASSERT_TRUE(first.view->save());
    ASSERT_TRUE(first.sync());
    ASSERT_TRUE(second.sync());
    EXPECT_FALSE(find<TimedTaskRecord>(second, recordID));
    EXPECT_TRUE(find<Project>(second, projectID));
    EXPECT_FALSE(second.engine->saveMonitor().hasPendingChanges());
    EXPECT_FALSE(first.engine->saveMonitor().hasPendingChanges());
}

TEST_F(CloudKitSyncTest, UndoingADeletionThatAPullUndidMeanwhileLeavesOneRecord) {
    SyncInstance first(server.configuration());
    SyncInstance second(server.configuration());
    TimedTaskRecord* record = addProjectWithRecord(first, QStringLiteral("Web"));
    const QString recordID = record->uniqueID();
    ASSERT_TRUE(first.sync());
    ASSERT_TRUE(second.sync());
    find<TimedTaskRecord>(second, recordID)->setValue(QStringLiteral("note"), QStringLiteral("Remote"));
    ASSERT_TRUE(second.view->save());
    ASSERT_TRUE(second.sync());

    // The first machine deletes the record while its pull brings the other's change of it.
    first.model->beginUndoGroup(QStringLiteral("Delete"));
    first.model->deleteRecords({record}, false);
    first.model->endUndoGroup();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !first.view->hasChanges(); }, 8000));
    EXPECT_FALSE(run(first, pullOperation(first)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return find<TimedTaskRecord>(first, recordID); }));

    first.model->undo();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !first.view->hasChanges(); }, 8000));
    const QList<ManagedObject*> named =
        fetch(*first.view, QStringLiteral("TimedTaskRecord"),
              Predicate::compare(QStringLiteral("uniqueID"), Predicate::Operator::equal, recordID),
              std::nullopt, std::nullopt);
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named.first()->value(QStringLiteral("note")).toString(), QStringLiteral("Remote"));
}

TEST_F(CloudKitSyncTest, AChangeMadeOnBothMachinesIsDecidedForTheServerAndBothEndAlike) {
    SyncInstance first(server.configuration());
    SyncInstance second(server.configuration());
    const QString projectID =
        addProjectWithRecord(first, QStringLiteral("Web"))->relatedTask()->relatedProject()->uniqueID();
    ASSERT_TRUE(first.sync());
    ASSERT_TRUE(second.sync());

    find<Project>(first, projectID)->setValue(QStringLiteral("name"), QStringLiteral("Named on the first"));
    ASSERT_TRUE(first.view->save());
    find<Project>(second, projectID)->setValue(QStringLiteral("name"), QStringLiteral("Named on the second"));
    // A change of the second machine that nobody else touched.
    Project* own = second.model->createProject(SourceType::local);
    own->setValue(QStringLiteral("name"), QStringLiteral("Only on the second"));
    ASSERT_TRUE(second.view->save());

    ASSERT_TRUE(first.sync());
    ASSERT_TRUE(second.sync());
    ASSERT_TRUE(second.engine->lastError());
    EXPECT_EQ(second.engine->lastError()->code, CloudErrorCode::partialFailure);
    EXPECT_EQ(find<Project>(second, projectID)->name(), QStringLiteral("Named on the first"));
    // The refused change is sent again, now on top of the server's version.
    ASSERT_TRUE(second.sync());
    EXPECT_FALSE(second.engine->lastError());
    ASSERT_TRUE(first.sync());
    EXPECT_EQ(find<Project>(first, projectID)->name(), find<Project>(second, projectID)->name());
    ASSERT_TRUE(find<Project>(first, own->uniqueID()));
    EXPECT_EQ(find<Project>(first, own->uniqueID())->name(), QStringLiteral("Only on the second"));
}

TEST_F(CloudKitSyncTest, AWipedServerDatabaseIsSeededAgainAndTheOtherMachineKeepsItsData) {
    SyncInstance first(server.configuration());
    SyncInstance second(server.configuration());
    const QString recordID = addProjectWithRecord(first, QStringLiteral("Web"))->uniqueID();
    ASSERT_TRUE(first.sync());
    ASSERT_TRUE(second.sync());
    ASSERT_EQ(recordsOnServer(), 5);

    ASSERT_EQ(server.request("DELETE", QStringLiteral("velt-sync")), 200);
    ASSERT_TRUE(first.sync());
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return !first.engine->isSyncing() && recordsOnServer() == 5; }, 60000))
        << recordsOnServer();
    EXPECT_FALSE(first.engine->lastError());

    ASSERT_TRUE(second.sync());
    TestSupport::waitUntil([&] { return !second.engine->isSyncing(); }, 60000);
    EXPECT_TRUE(find<TimedTaskRecord>(second, recordID));
    EXPECT_EQ(recordsOnServer(), 5);
}

// Where the account may not delete its database, the wipe deletes every document and leaves
// their tombstones: more of them than one batch brings.
TEST_F(CloudKitSyncTest, AServerEmptiedDocumentByDocumentIsSeededAgainWithEveryRecord) {
    SyncInstance first(server.configuration());
    addRecords(first, 600);
    ASSERT_TRUE(first.sync());
    ASSERT_EQ(recordsOnServer(), 604);

    QByteArray all;
    ASSERT_EQ(server.request("GET", QStringLiteral("velt-sync/_all_docs"), {}, &all), 200);
    QJsonArray deleted;
    for (const QJsonValue& row :
         QJsonDocument::fromJson(all).object().value(QStringLiteral("rows")).toArray()) {
        const QJsonObject document = row.toObject();
        deleted.append(
            QJsonObject{{QStringLiteral("_id"), document.value(QStringLiteral("id"))},
                        {QStringLiteral("_rev"),
                         document.value(QStringLiteral("value")).toObject().value(QStringLiteral("rev"))},
                        {QStringLiteral("_deleted"), true}});
    }
    ASSERT_EQ(server.request("POST", QStringLiteral("velt-sync/_bulk_docs"),
                             QJsonDocument(QJsonObject{{QStringLiteral("docs"), deleted}}).toJson()),
              201);
    QByteArray marker;
    ASSERT_EQ(server.request("GET", QStringLiteral("velt-sync/_local/velt-zone"), {}, &marker), 200);
    const QString revision =
        QJsonDocument::fromJson(marker).object().value(QStringLiteral("_rev")).toString();
    ASSERT_EQ(server.request("DELETE", QStringLiteral("velt-sync/_local/velt-zone?rev=") + revision), 200);
    ASSERT_EQ(recordsOnServer(), 0);

    ASSERT_TRUE(first.sync());
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return !first.engine->isSyncing() && recordsOnServer() == 604; }, 60000))
        << recordsOnServer();
    EXPECT_EQ(count<TimedTaskRecord>(*first.view), 600) << "no tombstone deleted a record here";
}

// A first pull of another machine: a record it brought in the first batch is deleted on the
// server before the second batch comes, which brings the deletion.
TEST_F(CloudKitSyncTest, ARecordAFirstPullBroughtAndAnotherMachineDeletedMeanwhileGoesToo) {
    SyncInstance first(server.configuration());
    addRecords(first, 600);
    ASSERT_TRUE(first.sync());
    // A record among the first changes of the zone, which the first batch brings.
    QByteArray earliest;
    ASSERT_EQ(server.request("GET", QStringLiteral("velt-sync/_changes?limit=20"), {}, &earliest), 200);
    QString deletedID;
    for (const QJsonValue& row :
         QJsonDocument::fromJson(earliest).object().value(QStringLiteral("results")).toArray()) {
        const auto parts =
            CloudKitRecordValues::parseRecordName(row.toObject().value(QStringLiteral("id")).toString());
        if (parts && parts->second == TimedTaskRecord::entityName()) {
            deletedID = parts->first;
            break;
        }
    }
    ASSERT_FALSE(deletedID.isEmpty());
    FaultProxy proxy(server.port());
    CloudServerConfiguration proxied = server.configuration();
    proxied.serverURL = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(proxy.port()));
    FaultProxy::Fault firstBatch;
    firstBatch.kind = FaultProxy::Fault::Kind::delay;
    firstBatch.pathPart = "_changes";
    FaultProxy::Fault secondBatch = firstBatch;
    secondBatch.delayMs = 1500;
    proxy.add(firstBatch);
    proxy.add(secondBatch);
    SyncInstance second(proxied);
    // Once the second batch is asked for, and held back at the proxy.
    QTimer deleter;
    QObject::connect(&deleter, &QTimer::timeout, [&] {
        const QList<QByteArray> paths = proxy.seenPaths();
        if (std::count_if(paths.begin(), paths.end(),
                          [](const QByteArray& path) { return path.contains("_changes"); }) < 2)
            return;
        deleter.stop();
        const QJsonObject document = documentOnServer(deletedID, QStringLiteral("TimedTaskRecord"));
        const QString name = CloudKitRecordValues::recordName(deletedID, QStringLiteral("TimedTaskRecord"));
        server.request("DELETE", QStringLiteral("velt-sync/") + QUrl::toPercentEncoding(name) +
                                     QStringLiteral("?rev=") +
                                     document.value(QStringLiteral("_rev")).toString());
    });
    deleter.start(10);
    ASSERT_TRUE(second.sync());
    EXPECT_FALSE(second.engine->lastError());
    EXPECT_FALSE(find<TimedTaskRecord>(second, deletedID)) << "deleted elsewhere during the pull";
    EXPECT_EQ(count<TimedTaskRecord>(*second.view), 599);
}

TEST_F(CloudKitSyncTest, TheChangeTokenSurvivesARestartSoTheNextRunFetchesOnlyWhatIsNew) {
    FaultProxy proxy(server.port());
    CloudServerConfiguration proxied = server.configuration();
    proxied.serverURL = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(proxy.port()));
    QTemporaryDir folder;
    {
        SyncInstance first(proxied, 1, folder.path());
        addProjectWithRecord(first, QStringLiteral("Web"));
        ASSERT_TRUE(first.sync());
        ASSERT_TRUE(first.engine->localCache().serverChangeToken());
    }
    proxy.clear();
    const qsizetype before = proxy.seenPaths().size();
    SyncInstance restarted(proxied, 1, folder.path());
    ASSERT_TRUE(restarted.engine->localCache().serverChangeToken());
    ASSERT_TRUE(restarted.sync());
    EXPECT_FALSE(restarted.engine->lastError());
    const QList<QByteArray> paths = proxy.seenPaths().mid(before);
    const qsizetype fromStart = std::count_if(paths.begin(), paths.end(), [](const QByteArray& path) {
        return path.contains("_changes") && path.contains("since=0&");
    });
    EXPECT_EQ(fromStart, 0) << "no fetch from the zone's start after a restart";
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(),
                            [](const QByteArray& path) { return path.contains("_changes"); }));
}

TEST_F(CloudKitSyncTest, AFirstRunReportsItsProgressInOrderFromZeroToOne) {
    SyncInstance first(server.configuration());
    addProjectWithRecord(first, QStringLiteral("Web"));
    first.events.clear();
    ASSERT_TRUE(first.sync());
    QList<double> progress;
    for (const auto& [event, data] : first.events) {
        if (event == Event::syncUpdated)
            progress.append(data.toDouble());
    }
    ASSERT_GE(progress.size(), 8);
    EXPECT_EQ(progress.mid(0, 5), (QList<double>{0.0, 0.05, 0.1, 0.15, 0.2}));
    EXPECT_EQ(progress.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Pull, push and final pull each move in their own band.
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](double p) { return p > 0.4 && p < 0.6; }));
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](double p) { return p >= 0.6 && p < 1.0; }));
    EXPECT_EQ(first.eventKinds().first(), Event::syncStarted);
    EXPECT_EQ(first.eventKinds().last(), Event::syncFinished);
}

TEST_F(CloudKitSyncTest, EachCloudErrorBecomesItsStatusAndWhatFollows) {
    using Kind = FaultProxy::Fault::Kind;
    const struct {
        const char* sentence;
        FaultProxy::Fault fault;
        // What the status and the error event say; the switch-off after a full storage
        // forgets the status, so only the event tells.
        QString status;
        bool statusKept;
        bool syncError;
        int cloudSyncState;
        bool rateLimited;
    } cases[] = {
        {"rate limited for 30 s",
         {Kind::answer, 429, {}, "30", 0, "_changes"},
         QStringLiteral("The server asked for a pause. Next try in 40s."),
         true,
         false,
         1,
         true},
        {"unavailable for 5 s",
         {Kind::answer, 503, {}, "5", 0, "_changes"},
         QStringLiteral("The server asked for a pause. Next try in 15s."),
         true,
         false,
         1,
         true},
        {"unavailable without a pause",
         {Kind::answer, 503, {}, {}, 0, "_changes"},
         {},
         true,
         false,
         1,
         false},
        {"a dropped connection",
         {Kind::drop, 0, {}, {}, 0, "_changes"},
         localized(QStringLiteral("CloudDataModelNetworkIssues")),
         true,
         true,
         1,
         false},
        {"storage full during the push",
         {Kind::answer, 507, {}, {}, 0, "_bulk_docs"},
         QStringLiteral("Your cloud storage is full. Cloud sync was switched off."),
         false,
         true,
         2,
         false},
        {"signed out",
         {Kind::answer, 401, R"({"error":"unauthorized"})", {}, 0, "_session"},
         QStringLiteral(
             "Not signed in to the sync server. Check the server address, user name and password."),
         true,
         true,
         1,
         false},
        {"a server error",
         {Kind::answer, 500, R"({"error":"x","reason":"disk on fire"})", {}, 0, "_changes"},
         QStringLiteral("The sync server reported an error: disk on fire"),
         true,
         true,
         1,
         false},
    };
    for (const auto& c : cases) {
        FaultProxy proxy(server.port());
        CloudServerConfiguration proxied = server.configuration();
        proxied.serverURL = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(proxy.port()));
        SyncInstance instance(proxied);
        addProjectWithRecord(instance, QStringLiteral("Web"));
        proxy.setPermanent(c.fault);
        ASSERT_TRUE(instance.sync()) << c.sentence;
        TestSupport::waitUntil([&] { return instance.preferences->cloudSyncState() == c.cloudSyncState; },
                               5000);
        EXPECT_EQ(instance.engine->lastSyncStatus().value_or(QString()), c.statusKept ? c.status : QString())
            << c.sentence;
        EXPECT_EQ(instance.eventKinds().contains(Event::syncError), c.syncError) << c.sentence;
        EXPECT_EQ(instance.preferences->cloudSyncState(), c.cloudSyncState) << c.sentence;
        EXPECT_EQ(instance.coordinator->isRateLimited(), c.rateLimited) << c.sentence;
        EXPECT_FALSE(instance.engine->isSyncing()) << c.sentence;
        if (c.rateLimited) {
            const qint64 wait = Clock::now().secsTo(instance.coordinator->requestsRateLimitedUntil());
            EXPECT_NEAR(double(wait), c.fault.retryAfter.toDouble(), 2.0) << c.sentence;
            // While it lasts, a sync ends at once without asking the server.
            const qsizetype seen = proxy.seenPaths().size();
            ASSERT_TRUE(instance.sync());
            EXPECT_EQ(proxy.seenPaths().size(), seen) << c.sentence;
        }
        if (c.syncError) {
            const auto found = std::find_if(instance.events.begin(), instance.events.end(),
                                            [](const auto& pair) { return pair.first == Event::syncError; });
            EXPECT_EQ(found->second.toString(), c.status) << c.sentence;
        }
    }
}

TEST_F(CloudKitSyncTest, NoServerSetMeansSyncIsOffAndSaysSoAndNothingLeaves) {
    SyncInstance undecided(CloudServerConfiguration{}, 0);
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return undecided.eventKinds().contains(Event::syncActivated); }, 10000));
    EXPECT_EQ(undecided.preferences->cloudSyncState(), 2);
    EXPECT_FALSE(undecided.engine->enabled());
    bool called = false;
    TestSupport::waitUntil([&] { return undecided.coordinator->operationQueue().operationCount() == 0; });
    TestSupport::spinFor(50);
    undecided.events.clear();
    undecided.engine->sync([&] { called = true; });
    EXPECT_TRUE(TestSupport::waitUntil([&] { return called; }));
    EXPECT_TRUE(undecided.events.isEmpty());

    // Switched on by the user without a server: the status says what is missing.
    SyncInstance switchedOn(CloudServerConfiguration{});
    ASSERT_TRUE(switchedOn.sync());
    EXPECT_EQ(switchedOn.engine->lastSyncStatus(),
              QStringLiteral("Cloud sync is off: no sync server is set."));
}

TEST_F(CloudKitSyncTest, AFirstLaunchWithAnAccountSwitchesSyncOnAndStaysOn) {
    SyncInstance instance(server.configuration(), 0);
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return instance.eventKinds().contains(Event::syncActivated); }, 10000));
    EXPECT_EQ(instance.preferences->cloudSyncState(), 1);
    EXPECT_TRUE(instance.engine->enabled());
    // Monitoring is on after the first-launch clearing: a save is counted.
    addProjectWithRecord(instance, QStringLiteral("Web"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return instance.engine->saveMonitor().hasPendingChanges(); }));
}

TEST_F(CloudKitSyncTest, AZoneWrittenByAnUnknownModelStopsBeforeAnyDataMoves) {
    SyncInstance first(server.configuration());
    ASSERT_TRUE(first.sync());
    QByteArray current;
    server.request("GET", QStringLiteral("velt-sync/ModelVersionUniqueID"), {}, &current);
    QJsonObject record = QJsonDocument::fromJson(current).object();
    record.insert(QStringLiteral("fields"),
                  QJsonObject{{QStringLiteral("version_hash"), QStringLiteral("f00d")}});
    ASSERT_EQ(server.request("PUT", QStringLiteral("velt-sync/ModelVersionUniqueID"),
                             QJsonDocument(record).toJson()),
              201);

    addProjectWithRecord(first, QStringLiteral("Web"));
    const int before = recordsOnServer();
    first.events.clear();
    ASSERT_TRUE(first.sync());
    EXPECT_FALSE(first.engine->versionIsCompatible());
    EXPECT_EQ(
        first.engine->lastSyncStatus(),
        QStringLiteral("Another computer synced with a newer version of Velt3. Update this one to sync."));
    EXPECT_TRUE(first.eventKinds().contains(Event::syncUnknownModel));
    EXPECT_LT(first.eventKinds().indexOf(Event::syncUnknownModel),
              first.eventKinds().lastIndexOf(Event::syncFinished))
        << "the shell hears of the unknown model before the sync ends";
    EXPECT_EQ(recordsOnServer(), before);
    EXPECT_TRUE(first.engine->saveMonitor().hasPendingChanges());
}

TEST_F(CloudKitSyncTest, AFetchFromTheStartCutShortForgetsNoRecordItHasNotReached) {
    SyncInstance first(server.configuration());
    addRecords(first, 250);
    ASSERT_TRUE(first.sync());
    CloudKitCache& cache = first.engine->localCache();
    const QStringList cached = cache.persistableList().allKeys();

    // The token is gone, so the pull starts from the zone's start, in batches of 200 after a
    // recent pause, and is cancelled during its first batch (the model-version record there
    // is the one record it counts).
    cache.setServerChangeToken(std::nullopt);
    first.coordinator->setRequestsRateLimitedUntil(Clock::now().addSecs(-10));
    auto pull = std::make_shared<CloudKitPullChangesOperation>(*first.coordinator, *first.model,
                                                               first.engine->saveMonitor(), cache,
                                                               first.engine->syncObjectResolver());
    CloudKitPullChangesOperation* cancelled = pull.get();
    pull->setProgressHandler([cancelled](double progress) {
        if (progress > 0.0 && progress < 1.0)
            cancelled->cancel();
    });
    std::atomic_bool finished = false;
    pull->setFinishHandler([&finished] { finished = true; });
    first.coordinator->operationQueue().addOperation(pull);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return finished.load(); }, 60000));
    EXPECT_FALSE(pull->error());
    ASSERT_TRUE(cache.serverChangeToken()) << "the first batch was applied";
    qsizetype forgotten = 0;
    for (const QString& key : cached)
        forgotten += !cache.persistableList().value(key);
    EXPECT_EQ(forgotten, 0) << "records beyond the first batch keep their system fields";
}

TEST_F(CloudKitSyncTest, APushEndingInAnErrorLeavesOnDiskTheRevisionOfEverythingTheServerTook) {
    FaultProxy proxy(server.port());
    CloudServerConfiguration proxied = server.configuration();
    proxied.serverURL = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(proxy.port()));
    SyncInstance instance(proxied);
    addRecords(instance, 1000);
    ASSERT_FALSE(run(instance, std::make_shared<CloudKitCustomZoneOperation>(*instance.coordinator)));
    ASSERT_FALSE(run(instance, std::make_shared<CloudKitSeedOperation>(*instance.coordinator, *instance.model,
                                                                       instance.engine->saveMonitor(),
                                                                       instance.engine->localCache())));
    // Four requests of 200 go through, the fifth fails: the push ends with a part of the
    // objects on the server, long before the cache's next timely write.
    using Kind = FaultProxy::Fault::Kind;
    for (int i = 0; i < 4; ++i)
        proxy.add({Kind::delay, 0, {}, {}, 0, "_bulk_docs"});
    proxy.add({Kind::answer, 500, R"({"error":"x","reason":"disk on fire"})", {}, 0, "_bulk_docs"});
    EXPECT_TRUE(run(instance, std::make_shared<CloudKitPushChangesOperation>(
                                  *instance.coordinator, *instance.model, instance.engine->saveMonitor(),
                                  instance.engine->localCache(), instance.engine->syncObjectResolver())));

    const QHash<QString, QString> onServer = revisionsOnServer();
    const QHash<QString, QString> onDisk = changeTagsOnDisk(instance);
    ASSERT_GE(onServer.size(), 800);
    ASSERT_LT(onServer.size(), 1004);
    qsizetype known = 0;
    for (auto it = onServer.begin(); it != onServer.end(); ++it)
        known += onDisk.value(it.key()) == it.value();
    EXPECT_EQ(known, onServer.size()) << "every record the server took has its revision on disk";
    qsizetype pending = 0;
    for (const QString& uniqueID : recordIDs(instance)) {
        if (onServer.contains(uniqueID))
            continue;
        ++pending;
        EXPECT_TRUE(instance.engine->saveMonitor().pendingCounter(
            CoreDataSaveMonitor::changeKey(QStringLiteral("TimedTaskRecord"), uniqueID)))
            << "a record the server did not take stays pending";
    }
    EXPECT_GT(pending, 0);
}

TEST_F(CloudKitSyncTest, APullCancelledAfterItsFirstBatchKeepsOnlyWhatItStoredAndTheNextBringsTheRest) {
    SyncInstance first(server.configuration());
    addRecords(first, 1500);
    ASSERT_TRUE(first.sync());

    SyncInstance second(server.configuration());
    const auto pull = pullOperation(second);
    CloudKitPullChangesOperation* cancelled = pull.get();
    pull->setProgressHandler([cancelled](double progress) {
        if (progress > 0.0 && progress < 1.0)
            cancelled->cancel();
    });
    EXPECT_FALSE(run(second, pull));
    // The batch fetched ahead meanwhile was neither applied nor cached: a record the cache
    // knew without the store holding it would be skipped by every later pull.
    const QHash<QString, QString> onDisk = changeTagsOnDisk(second);
    const QHash<QString, QString> onServer = revisionsOnServer();
    const QSet<QString> made = recordIDs(first);
    const QSet<QString> stored = recordIDs(second);
    ASSERT_GT(stored.size(), 0);
    ASSERT_LT(stored.size(), 1500);
    QSet<QString> cached;
    for (auto it = onDisk.begin(); it != onDisk.end(); ++it) {
        if (!made.contains(it.key()))
            continue;
        cached.insert(it.key());
        EXPECT_EQ(it.value(), onServer.value(it.key()));
    }
    EXPECT_EQ(cached.size(), stored.size());
    EXPECT_EQ(qsizetype((cached - stored).size()), 0);
    EXPECT_TRUE(
        PersistableList<QString>(second.m_folder.path() + QStringLiteral("/Velt3/Velt3.cloudkitcache"))
            .value(CloudKitCache::serverChangeTokenKey));

    ASSERT_TRUE(second.sync());
    EXPECT_FALSE(second.engine->lastError());
    EXPECT_EQ(count<TimedTaskRecord>(*second.view), 1500);
    const QHash<QString, QString> afterwards = changeTagsOnDisk(second);
    for (const QString& uniqueID : made)
        EXPECT_EQ(afterwards.value(uniqueID), onServer.value(uniqueID));
}

TEST_F(CloudKitSyncTest, BatchesThatArriveWhileTheStoreIsBusyAreStoredTogetherAndMissNothing) {
    SyncInstance first(server.configuration());
    addRecords(first, 2000);
    auto* task = static_cast<TimedTask*>(
        fetch(*first.view, QStringLiteral("TimedTask"), std::nullopt, std::nullopt, std::nullopt).value(0));
    ASSERT_NE(task, nullptr);
    const QString subTaskID = first.model->createTimedSubTask(task, QStringLiteral("Backend"))->uniqueID();
    ASSERT_TRUE(first.view->save());
    ASSERT_TRUE(first.sync());

    // Each pull's first batch is held up on its way through the store (its results come to the
    // main thread), and the batches fetched meanwhile wait for the store together.
    SyncInstance second(server.configuration());
    const auto pullHeldUp = [&second] {
        const auto pull = pullOperation(second);
        auto stalled = std::make_shared<std::atomic_bool>(false);
        pull->setProgressHandler([stalled](double) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread() &&
                !stalled->exchange(true))
                QThread::msleep(500);
        });
        EXPECT_FALSE(run(second, pull));
        EXPECT_TRUE(*stalled);
    };
    const auto expectSameAsServer = [&] {
        const QHash<QString, QString> onServer = revisionsOnServer();
        const QHash<QString, QString> onDisk = changeTagsOnDisk(second);
        EXPECT_EQ(onDisk.size(), onServer.size());
        for (auto it = onServer.begin(); it != onServer.end(); ++it)
            EXPECT_EQ(onDisk.value(it.key()), it.value()) << it.key().toStdString();
        // The token is the last batch's: the zone's end.
        QByteArray database;
        ASSERT_EQ(server.request("GET", QStringLiteral("velt-sync"), {}, &database), 200);
        const auto token = ServerChangeToken::fromArchive(
            PersistableList<QString>(second.m_folder.path() + QStringLiteral("/Velt3/Velt3.cloudkitcache"))
                .value(CloudKitCache::serverChangeTokenKey)
                .value_or(QString()));
        ASSERT_TRUE(token);
        EXPECT_EQ(token->sequence,
                  QJsonDocument::fromJson(database).object().value(QStringLiteral("update_seq")));
    };
    pullHeldUp();
    EXPECT_EQ(recordIDs(second), recordIDs(first));
    expectSameAsServer();

    // Another machine turns the sub-task into a task of the project, which keeps its
    // identifier: the sub-task's deletion ends the second batch of 400 after the token, and the
    // task begins the third.
    const QJsonObject record = documentOnServer(*recordIDs(first).begin(), QStringLiteral("TimedTaskRecord"));
    const auto post = [&](int count) {
        QJsonArray documents;
        for (int i = 0; i < count; ++i) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            QJsonObject fields = record.value(QStringLiteral("fields")).toObject();
            fields.insert(QStringLiteral("id"), id);
            documents.append(QJsonObject{{QStringLiteral("_id"), CloudKitRecordValues::recordName(
                                                                     id, QStringLiteral("TimedTaskRecord"))},
                                         {QStringLiteral("recordType"), QStringLiteral("TimedTaskRecord")},
                                         {QStringLiteral("fields"), fields}});
        }
        EXPECT_EQ(server.request("POST", QStringLiteral("velt-sync/_bulk_docs"),
                                 QJsonDocument(QJsonObject{{QStringLiteral("docs"), documents}}).toJson()),
                  201);
    };
    QJsonObject subTask = documentOnServer(subTaskID, QStringLiteral("TimedSubTask"));
    ASSERT_FALSE(subTask.isEmpty());
    post(400);
    post(399);
    const QString subTaskName = CloudKitRecordValues::recordName(subTaskID, QStringLiteral("TimedSubTask"));
    ASSERT_EQ(server.request("DELETE", QStringLiteral("velt-sync/") + QUrl::toPercentEncoding(subTaskName) +
                                           QStringLiteral("?rev=") +
                                           subTask.value(QStringLiteral("_rev")).toString()),
              200);
    QJsonObject fields = subTask.value(QStringLiteral("fields")).toObject();
    fields.insert(QStringLiteral("type"), QStringLiteral("TimedTask"));
    fields.insert(QStringLiteral("related_id"), task->relatedProject()->uniqueID());
    const QString taskName = CloudKitRecordValues::recordName(subTaskID, QStringLiteral("TimedTask"));
    ASSERT_EQ(
        server.request("PUT", QStringLiteral("velt-sync/") + QUrl::toPercentEncoding(taskName),
                       QJsonDocument(QJsonObject{{QStringLiteral("recordType"), QStringLiteral("TimedTask")},
                                                 {QStringLiteral("fields"), fields}})
                           .toJson()),
        201);
    post(10);

    pullHeldUp();
    EXPECT_EQ(count<TimedTaskRecord>(*second.view), 2000 + 809);
    const ATask* turned = find<ATask>(second, subTaskID);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->entity().name(), QStringLiteral("TimedTask"));
    EXPECT_EQ(turned->relatedProject()->uniqueID(), task->relatedProject()->uniqueID());
    expectSameAsServer();
}

TEST_F(CloudKitSyncTest, AZoneWipedWhileAPullReadsItEndsThePullWithAnExpiredToken) {
    SyncInstance first(server.configuration());
    addRecords(first, 1500);
    ASSERT_TRUE(first.sync());

    // While the first batch is prepared, another machine wipes the zone where it may not
    // delete the database: the zone gets a new epoch, and a later batch read with the old
    // token would take the zone's new state for changes since that token.
    SyncInstance second(server.configuration());
    const auto pull = pullOperation(second);
    std::atomic_bool wiped = false;
    pull->setProgressHandler([this, &wiped](double progress) {
        if (progress <= 0.0 || wiped.exchange(true))
            return;
        const QString marker = QStringLiteral("velt-sync/_local/velt-zone");
        QByteArray current;
        ASSERT_EQ(server.request("GET", marker, {}, &current), 200);
        QJsonObject renewed = QJsonDocument::fromJson(current).object();
        renewed.insert(QStringLiteral("epoch"), QStringLiteral("wiped"));
        EXPECT_EQ(server.request("PUT", marker, QJsonDocument(renewed).toJson()), 201);
    });
    const std::optional<CloudError> error = run(second, pull);
    ASSERT_TRUE(wiped);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, CloudErrorCode::changeTokenExpired);
    EXPECT_LT(count<TimedTaskRecord>(*second.view), 1500);
}

TEST_F(CloudKitSyncTest, ABatchWhoseZoneMarkerAnswersLateIsStillStoredBeforeTheBatchesAfterIt) {
    SyncInstance first(server.configuration());
    addRecords(first, 1500);
    ASSERT_TRUE(first.sync());

    // The marker read beside the second batch answers seconds late: batches asked for meanwhile
    // must not go into the store before it.
    FaultProxy proxy(server.port());
    CloudServerConfiguration proxied = server.configuration();
    proxied.serverURL = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(proxy.port()));
    SyncInstance second(proxied);
    proxy.add({FaultProxy::Fault::Kind::delay, 0, {}, {}, 0, "velt-zone"});
    proxy.add({FaultProxy::Fault::Kind::delay, 0, {}, {}, 4000, "velt-zone"});
    EXPECT_FALSE(run(second, pullOperation(second)));
    EXPECT_EQ(recordIDs(second).size(), 1500);
    EXPECT_EQ(recordIDs(second), recordIDs(first));
    // The token stored at the end covers every record: each of them is in the cache too.
    const QHash<QString, QString> onServer = revisionsOnServer();
    const QHash<QString, QString> onDisk = changeTagsOnDisk(second);
    qsizetype missing = 0;
    for (auto it = onServer.begin(); it != onServer.end(); ++it)
        missing += onDisk.value(it.key()) != it.value();
    EXPECT_EQ(missing, 0);
}

TEST_F(CloudKitSyncTest, FiveThousandRecordsSeedAndPullBack) {
    SyncInstance first(server.configuration());
    addRecords(first, 5000);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(first.sync());
    const qint64 seeded = timer.restart();
    SyncInstance second(server.configuration());
    ASSERT_TRUE(second.sync());
    const qint64 pulled = timer.elapsed();
    EXPECT_FALSE(first.engine->lastError());
    EXPECT_FALSE(second.engine->lastError());
    EXPECT_EQ(count<TimedTaskRecord>(*second.view), 5000);
    std::cout << "5,000 records: seeded in " << seeded << " ms, pulled back in " << pulled << " ms\n";
}

TEST_F(CloudKitSyncTest, EntriesWithNothingToSendAheadOfAChangeNeverCostTheChange) {
    QTemporaryDir folder;
    QString projectID;
    {
        SyncInstance first(server.configuration(), 1, folder.path());
        ASSERT_TRUE(first.sync());
        Project* project = first.model->createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), QStringLiteral("Web"));
        ASSERT_TRUE(first.view->save());
        projectID = project->uniqueID();
        ASSERT_TRUE(first.engine->saveMonitor().hasPendingChanges());
    }
    {
        // Entries that are neither a change nor a deletion, sorted ahead of the project's in
        // its part of the change store, more than a pass takes.
        PersistableList<qint64> changes(folder.path() + QStringLiteral("/Velt3/Velt3.transitcache"));
        for (int i = 0; i < 250; ++i)
            changes.set(QStringLiteral("Junk##%1").arg(i, 3, 10, QLatin1Char('0')) + projectID.right(2), -5);
        changes.saveToDisk();
    }
    SyncInstance restarted(server.configuration(), 1, folder.path());
    ASSERT_TRUE(restarted.sync());
    EXPECT_EQ(
        server.request("GET", QStringLiteral("velt-sync/") + projectID + QStringLiteral("%2F%2F%2FProject")),
        200);
    EXPECT_FALSE(restarted.engine->saveMonitor().hasPendingChanges());
}

TEST_F(CloudKitSyncTest, DeletingWhatTheServerDoesNotHoldIsDoneAndNotSentAgain) {
    SyncInstance first(server.configuration());
    ASSERT_TRUE(first.sync());
    // Made and deleted between two syncs: the server never held it.
    Project* project = first.model->createProject(SourceType::local);
    project->setValue(QStringLiteral("name"), QStringLiteral("Web"));
    ASSERT_TRUE(first.view->save());
    first.model->deleteObjects({project}, true);
    ASSERT_TRUE(first.view->save());
    ASSERT_TRUE(first.engine->saveMonitor().hasPendingChanges());

    ASSERT_TRUE(first.sync());
    EXPECT_FALSE(first.engine->saveMonitor().hasPendingChanges());
}

TEST_F(CloudKitSyncTest, RecordsTheServerRefusesStayPendingAndReportedWhileTheOthersAreSent) {
    SyncInstance first(server.configuration());
    ASSERT_TRUE(first.sync());
    ASSERT_EQ(server.setValidation(QStringLiteral("velt-sync"),
                                   QStringLiteral("doc.fields && /^Refused/.test(doc.fields.name)")),
              201);
    QStringList accepted;
    QStringList refused;
    for (int i = 0; i < 24; ++i) {
        const bool refuse = i % 8 == 3;
        Project* project = first.model->createProject(SourceType::local);
        project->setValue(QStringLiteral("name"),
                          QStringLiteral("%1 %2").arg(refuse ? "Refused" : "Project").arg(i));
        (refuse ? refused : accepted).append(project->uniqueID());
    }
    ASSERT_TRUE(first.view->save());

    ASSERT_TRUE(first.sync());
    const std::optional<CloudError> error = first.engine->lastError();
    ASSERT_TRUE(error);
    ASSERT_EQ(error->code, CloudErrorCode::partialFailure);
    EXPECT_EQ(error->partialErrors->size(), refused.size());
    for (const QString& id : refused) {
        const CloudError* item =
            error->itemError(CloudKitRecordValues::recordName(id, QStringLiteral("Project")));
        ASSERT_TRUE(item) << id.toStdString();
        EXPECT_EQ(item->code, CloudErrorCode::permissionFailure);
        EXPECT_TRUE(documentOnServer(id, QStringLiteral("Project")).isEmpty());
    }
    // Each sent record keeps the revision the server gave it, so its next change is accepted.
    for (const QString& id : accepted) {
        const std::optional<CloudRecord> cached = first.engine->localCache().systemFields(id);
        ASSERT_TRUE(cached) << id.toStdString();
        EXPECT_EQ(cached->changeTag, documentOnServer(id, QStringLiteral("Project")).value("_rev").toString())
            << id.toStdString();
    }
    EXPECT_TRUE(first.engine->saveMonitor().hasPendingChanges());

    ASSERT_EQ(server.setValidation(QStringLiteral("velt-sync"), QStringLiteral("false")), 201);
    ASSERT_TRUE(first.sync());
    EXPECT_FALSE(first.engine->lastError());
    EXPECT_FALSE(first.engine->saveMonitor().hasPendingChanges());
    for (const QString& id : refused)
        EXPECT_EQ(documentOnServer(id, QStringLiteral("Project")).value("fields")["name"].toString().left(7),
                  QStringLiteral("Refused"));
}

TEST_F(CloudKitSyncTest, AChangeWhoseAnswerWasLostAfterTheServerStoredItCountsAsSent) {
    FaultProxy proxy(server.port());
    CloudServerConfiguration proxied = server.configuration();
    proxied.serverURL = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(proxy.port()));
    SyncInstance first(proxied);
    ASSERT_TRUE(first.sync());
    Project* project = first.model->createProject(SourceType::local);
    project->setValue(QStringLiteral("name"), QStringLiteral("Web"));
    ASSERT_TRUE(first.view->save());

    proxy.add({FaultProxy::Fault::Kind::lose, 0, {}, {}, 0, "_bulk_docs"});
    ASSERT_TRUE(first.sync());
    ASSERT_TRUE(first.engine->lastError());
    EXPECT_EQ(first.engine->lastError()->code, CloudErrorCode::networkFailure);
    const QJsonObject stored = documentOnServer(project->uniqueID(), QStringLiteral("Project"));
    EXPECT_EQ(stored.value("fields")["name"].toString(), QStringLiteral("Web")) << "the server stored it";
    EXPECT_TRUE(first.engine->saveMonitor().hasPendingChanges());

    // The resend meets the stored copy.
    ASSERT_TRUE(first.sync());
    EXPECT_FALSE(first.engine->lastError()) << first.engine->lastError()->text().toStdString();
    EXPECT_FALSE(first.engine->saveMonitor().hasPendingChanges());
    // The cache holds the server's revision, so the project's next change is accepted.
    const QJsonObject now = documentOnServer(project->uniqueID(), QStringLiteral("Project"));
    const std::optional<CloudRecord> cached = first.engine->localCache().systemFields(project->uniqueID());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->changeTag, now.value("_rev").toString());
    EXPECT_EQ(now.value("fields")["name"].toString(), QStringLiteral("Web"));
    EXPECT_EQ(find<Project>(first, project->uniqueID())->name(), QStringLiteral("Web"));
}

TEST_F(CloudKitSyncTest, ACopyMadeOnTheServerNeverOverwritesTheRecordItWasCopiedFrom) {
    SyncInstance first(server.configuration());
    const QString recordID = addProjectWithRecord(first, QStringLiteral("Web"))->uniqueID();
    ASSERT_TRUE(first.sync());

    // A database tool's copy keeps the body under a name of its own, and is then changed.
    QJsonObject copy = documentOnServer(recordID, QStringLiteral("TimedTaskRecord"));
    copy.remove(QStringLiteral("_rev"));
    const QString copyName = CloudKitRecordValues::recordName(
        QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("TimedTaskRecord"));
    copy.insert(QStringLiteral("_id"), copyName);
    QJsonObject fields = copy.value(QStringLiteral("fields")).toObject();
    fields.insert(QStringLiteral("note"), QStringLiteral("Changed in the copy"));
    copy.insert(QStringLiteral("fields"), fields);
    ASSERT_EQ(server.request("PUT", QStringLiteral("velt-sync/") + QUrl::toPercentEncoding(copyName),
                             QJsonDocument(copy).toJson()),
              201);

    SyncInstance second(server.configuration());
    ASSERT_TRUE(second.sync());
    ASSERT_TRUE(first.sync());
    for (SyncInstance* instance : {&first, &second}) {
        EXPECT_FALSE(instance->engine->lastError());
        const TimedTaskRecord* original = find<TimedTaskRecord>(*instance, recordID);
        ASSERT_TRUE(original);
        EXPECT_EQ(original->stringValue(QStringLiteral("note")), QString());
        EXPECT_EQ(count<TimedTaskRecord>(*instance->view), 1);
    }
    EXPECT_EQ(recordsOnServer(), 6) << "the copy stays on the server";
}

// Another machine that turns a task into a sub-task keeps its identifier: it writes the
// sub-task's document and deletes the task's, and this machine pulls both at once or the
// deletion later.
TEST_F(CloudKitSyncTest, ATaskTurnedIntoASubTaskElsewhereKeepsItsRecordsAndTakesTheChangesMadeHere) {
    for (const bool deletionInALaterPull : {false, true}) {
        SCOPED_TRACE(deletionInALaterPull ? "the task's deletion in a later pull" : "both in one pull");
        ASSERT_EQ(server.request("DELETE", QStringLiteral("velt-sync")), 200);
        SyncInstance instance(server.configuration());
        TimedTaskRecord* record = addProjectWithRecord(instance, QStringLiteral("Web"));
        auto* review = static_cast<TimedTask*>(
            instance.model->createTask(record->relatedTask()->relatedProject(), TaskType::timed));
        review->setValue(QStringLiteral("name"), QStringLiteral("Review"));
        ASSERT_TRUE(instance.view->save());
        const QString taskID = record->relatedTask()->uniqueID();
        const QString recordID = record->uniqueID();
        ASSERT_TRUE(instance.sync());

        const QJsonObject task = documentOnServer(taskID, QStringLiteral("TimedTask"));
        ASSERT_FALSE(task.isEmpty());
        QJsonObject fields = task.value(QStringLiteral("fields")).toObject();
        fields.insert(QStringLiteral("type"), QStringLiteral("TimedSubTask"));
        fields.insert(QStringLiteral("related_id"), review->uniqueID());
        const QString subTaskName = CloudKitRecordValues::recordName(taskID, QStringLiteral("TimedSubTask"));
        ASSERT_EQ(server.request("PUT", QStringLiteral("velt-sync/") + QUrl::toPercentEncoding(subTaskName),
                                 QJsonDocument(QJsonObject{{QStringLiteral("recordType"),
                                                            QStringLiteral("TimedSubTask")},
                                                           {QStringLiteral("fields"), fields}})
                                     .toJson()),
                  201);
        if (deletionInALaterPull)
            ASSERT_TRUE(instance.sync());
        const QString taskName = CloudKitRecordValues::recordName(taskID, QStringLiteral("TimedTask"));
        ASSERT_EQ(server.request("DELETE", QStringLiteral("velt-sync/") + QUrl::toPercentEncoding(taskName) +
                                               QStringLiteral("?rev=") +
                                               task.value(QStringLiteral("_rev")).toString()),
                  200);
        ASSERT_TRUE(instance.sync());
        EXPECT_FALSE(instance.engine->lastError()) << instance.engine->lastError()->text().toStdString();
        auto* converted = dynamic_cast<TimedSubTask*>(find<TimedTask>(instance, taskID));
        ASSERT_TRUE(converted);
        EXPECT_EQ(converted->relatedTask(), review);
        ASSERT_TRUE(find<TimedTaskRecord>(instance, recordID));
        EXPECT_EQ(find<TimedTaskRecord>(instance, recordID)->relatedTask(), converted);

        // A change of the sub-task made here is taken on top of the other machine's version.
        converted->setValue(QStringLiteral("name"), QStringLiteral("Design review"));
        ASSERT_TRUE(instance.view->save());
        ASSERT_TRUE(instance.sync());
        EXPECT_FALSE(instance.engine->lastError()) << instance.engine->lastError()->text().toStdString();
        EXPECT_EQ(converted->name(), QStringLiteral("Design review"));
        EXPECT_EQ(documentOnServer(taskID, QStringLiteral("TimedSubTask")).value("fields")["name"].toString(),
                  QStringLiteral("Design review"));
    }
}

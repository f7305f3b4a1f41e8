#pragma once

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "platform/dispatch/Operation.h"
#include "platform/dispatch/OperationQueue.h"
#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include "TeamClientFixture.h"

// The team sync's ground: the administrator "boss" and the user "ada" of team t-1 ("Team")
// on the test's team server, ada signed in; "now" pinned to 20 March 2024, 12:00 UTC; the
// shared defaults in a temporary folder.
class TeamSyncFixture : public TeamClientFixture {
protected:
    void SetUp() override {
        previousConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        Clock::setNowForTesting(now);
        TeamClientFixture::SetUp();
        server.addAccount(memberJSON("boss", "Boss", 1, 99), "pw", "Team");
        server.addAccount(memberJSON("ada", "Ada"), "pw", "Team");
        signIn(QStringLiteral("ada"));
    }
    void TearDown() override {
        TeamClientFixture::TearDown();
        Clock::setNowForTesting(QDateTime());
        qputenv("XDG_CONFIG_HOME", previousConfigHome);
    }

    ObjectContext& view() const { return *model->coreDataCoordinator().viewContext(); }

    // A project with a timed task holding `records` entries of the local user, saved.
    TimedTask* addTask(const QString& name, int records = 0, SourceType source = SourceType::team) {
        Project* project = model->createProject(source);
        project->setValue(QStringLiteral("name"), name + QStringLiteral(" project"));
        auto* task = static_cast<TimedTask*>(model->createTask(project, TaskType::timed));
        task->setValue(QStringLiteral("name"), name);
        for (int i = 0; i < records; ++i) {
            TimedTaskRecord* record = model->createTimedTaskRecord(task);
            record->setValue(QStringLiteral("timeEnd"), now.addSecs(60));
        }
        EXPECT_TRUE(view().save());
        return task;
    }
    void rename(ManagedObject* object, const QString& name) {
        object->setValue(QStringLiteral("name"), name);
        EXPECT_TRUE(view().save());
    }

    // Categories, projects, tasks and records of the source in the store.
    int stored(SourceType source) {
        const Predicate predicate =
            Predicate::compare(QStringLiteral("source"), Predicate::Operator::equal, qint64(source));
        return count(view(), AData::entityName(), predicate) +
               count(view(), ATaskRecord::entityName(), predicate);
    }
    template <class T> T* find(const QString& uniqueID) { return fetch<T>(view(), uniqueID); }

    // Runs the operation on a serial queue of its own and waits until it finished.
    void run(const std::shared_ptr<Operation>& operation) {
        OperationQueue queue;
        queue.setMaxConcurrentOperationCount(1);
        queue.addOperation(operation);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return operation->isFinished(); }, 30000));
    }

    // Another computer of ada's has sent these dictionaries to the server.
    void storeOnServer(const QList<QJsonObject>& dictionaries) {
        std::optional<bool> done;
        client->sync(std::nullopt, dictionaries, {}, QStringLiteral("another-computer"), false, {},
                     [&](const APIClient::SyncReply& reply) { done = reply.success; });
        ASSERT_TRUE(await(done));
    }
    QList<TestTeamServer::Seen> syncRequests() const { return server.requests("POST /v1/sync"); }

    static QJsonObject projectDict(const QString& id, const QString& name) {
        return {{"id", id},
                {"type", "Project"},
                {"related_id", QJsonValue::Null},
                {"revision", 0},
                {"name", name}};
    }
    static QJsonObject taskDict(const QString& id, const QString& projectID, const QString& name) {
        return {
            {"id", id}, {"type", "TimedTask"}, {"related_id", projectID}, {"revision", 0}, {"name", name}};
    }
    static QJsonObject recordDict(const QString& id, const QString& taskID, const QString& userID) {
        return {
            {"id", id},         {"type", "TimedTaskRecord"},           {"related_id", taskID},
            {"revision", 0},    {"time_start", "2024-03-20 08:00:00"}, {"time_end", "2024-03-20 09:00:00"},
            {"user_id", userID}};
    }

    const QDateTime now = QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);
    QTemporaryDir configHome;
    QByteArray previousConfigHome;
};

// The ground of a single operation: the team save monitor, not yet switched on.
class TeamSyncOperationFixture : public TeamSyncFixture {
protected:
    void SetUp() override {
        TeamSyncFixture::SetUp();
        monitor = std::make_unique<CoreDataSaveMonitor>(SourceType::team, *model);
    }
    void TearDown() override {
        monitor.reset();
        TeamSyncFixture::TearDown();
    }

    // The counter of the object's change; none when nothing is pending.
    std::optional<qint64> counter(ManagedObject* object) {
        return monitor->pendingCounter(CoreDataSaveMonitor::changeKey(
            object->entity().name(), object->value(QStringLiteral("uniqueID")).toString()));
    }

    std::unique_ptr<CoreDataSaveMonitor> monitor;
};

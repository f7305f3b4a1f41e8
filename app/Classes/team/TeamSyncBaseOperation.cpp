#include "app/Classes/team/TeamSyncBaseOperation.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/SourceType.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Logger.h"

#include <QtCore/QUuid>

namespace {

constexpr int maxChangesPerRound = 500;

} // namespace

TeamSyncBaseOperation::TeamSyncBaseOperation(DataModel& model) : m_model(model) {}

std::function<void()> TeamSyncBaseOperation::whileOwned(std::function<void()> step) const {
    if (!m_hasOwner)
        return step;
    // The operation itself may outlive its engine, so the check holds the life, not `this`.
    return [owner = m_owner, step = std::move(step)] {
        if (!owner.expired())
            step();
    };
}

void TeamSyncBaseOperation::deleteAllTeamData() {
    ObjectContext* context = m_model.coreDataCoordinator().context();
    if (!context)
        return;
    const Predicate team =
        Predicate::compare(QStringLiteral("source"), Predicate::Operator::equal, qint64(SourceType::team));
    m_model.deleteRecords(fetch<ATaskRecord>(*context, team, std::nullopt, std::nullopt), true);
    // Deleting a project takes its tasks along.
    for (ManagedObject* object : fetch(*context, AData::entityName(), team, std::nullopt, std::nullopt)) {
        if (!object->isDeleted())
            context->deleteObject(object);
    }
}

void TeamSyncBaseOperation::resetMonitor(CoreDataSaveMonitor& monitor) {
    monitor.setMonitoringEnabled(false);
    monitor.clear();
}

void TeamSyncBaseOperation::sendRound(APIClient& apiClient, CoreDataSaveMonitor& monitor,
                                      const std::optional<QString>& revision, const QString& syncToken,
                                      bool pullOnly, APIClient::Progress progress,
                                      RoundCompletion completion) {
    Round round;
    round.pendingAtStart = monitor.pendingChangeCount();
    if (!pullOnly)
        round.sent = monitor.collectPendingChanges(maxChangesPerRound);
    const qsizetype sentCount = round.sent.updates.size() + round.sent.deletions.size();
    LOG_TO_FILE(QStringLiteral("syncing: client revision %1 local updates: %2 deletions: %3 total: %4")
                    .arg(revision.value_or(QStringLiteral("-")))
                    .arg(round.sent.updates.size())
                    .arg(round.sent.deletions.size())
                    .arg(round.pendingAtStart));
    // A pull-only round leaves every pending change for a later sync, not for a later round.
    apiClient.sync(revision, round.sent.updates, round.sent.deletions, syncToken,
                   !pullOnly && sentCount < round.pendingAtStart, std::move(progress),
                   [round, completion = std::move(completion)](const APIClient::SyncReply& reply) {
                       completion(reply, round);
                   });
}

void TeamSyncBaseOperation::markSent(CoreDataSaveMonitor& monitor, const Round& round) {
    QStringList sent;
    for (const QJsonObject& update : round.sent.updates) {
        const QJsonValue type = update.value(QStringLiteral("type"));
        const QJsonValue id = update.value(QStringLiteral("id"));
        if (type.isString() && id.isString())
            sent.append(CoreDataSaveMonitor::changeKey(type.toString(), id.toString()));
    }
    for (const CoreDataSaveMonitor::Deletion& deletion : round.sent.deletions)
        sent.append(CoreDataSaveMonitor::changeKey(deletion.entityName, deletion.uniqueID));
    monitor.markProcessed(sent);
}

bool TeamSyncBaseOperation::hasMoreToSend(const CoreDataSaveMonitor& monitor, const Round& round) {
    const qsizetype pending = monitor.pendingChangeCount();
    const bool sentAny = !round.sent.updates.isEmpty() || !round.sent.deletions.isEmpty();
    return pending > 0 && (sentAny || pending < round.pendingAtStart);
}

QString TeamSyncBaseOperation::newSyncToken() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

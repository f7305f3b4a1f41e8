#include "app/Classes/sync/CloudKitPushChangesOperation.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/CoreDataSyncObjectResolver.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/sync/CloudKitCache.h"
#include "app/Classes/sync/CloudKitTransferParts.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/CloudKitRecordValues.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/dispatch/WorkerPool.h"
#include "Plinth/Logger.h"

#include <QtCore/QThreadPool>

#include <limits>

struct CloudKitPushChangesOperation::Private : CloudKitTransferParts {
    using CloudKitTransferParts::CloudKitTransferParts;

    std::mutex mutex;
    QList<CloudRecord> conflictedRecords;
};

CloudKitPushChangesOperation::CloudKitPushChangesOperation(CloudKitCoordinator& coordinator, DataModel& model,
                                                           CoreDataSaveMonitor& saveMonitor,
                                                           CloudKitCache& localCache,
                                                           CoreDataSyncObjectResolver& objectResolver)
    : CloudKitBaseOperation(coordinator),
      d(std::make_shared<Private>(model, saveMonitor, localCache, objectResolver)) {}

CloudKitPushChangesOperation::~CloudKitPushChangesOperation() = default;

int CloudKitPushChangesOperation::passLimit(const CloudKitCoordinator& coordinator) {
    return coordinator.wasRateLimitedRecently() ? 100 : 200;
}

namespace {

using Self = std::shared_ptr<CloudKitPushChangesOperation>;
using Private = CloudKitPushChangesOperation::Private;

struct Pass {
    QList<CloudRecord> records;
    QStringList deletions;
    bool isEmpty() const { return records.isEmpty() && deletions.isEmpty(); }
};

Pass makePass(Private& d, int limit) {
    const CoreDataSaveMonitor::PendingChanges pending = d.saveMonitor.collectPendingChanges(limit);
    Pass pass;
    for (const QJsonObject& update : pending.updates) {
        if (std::optional<CloudRecord> record = d.localCache.cloudRecord(update))
            pass.records.append(std::move(*record));
    }
    for (const CoreDataSaveMonitor::Deletion& deletion : pending.deletions)
        pass.deletions.append(CloudKitRecordValues::recordName(deletion.uniqueID, deletion.entityName));
    return pass;
}

void pushChanges(const Self& self, Private& d);

void finishPushPass(const Self& self, Private& d) {
    {
        std::lock_guard lock(d.mutex);
        d.conflictedRecords.clear();
    }
    d.saveMonitor.confirmProcessedChanges();
    if (d.saveMonitor.hasPendingChanges() && !self->error())
        pushChanges(self, d);
    else
        self->finishOperation();
}

void solveConflictsAndFinish(const Self& self, Private& d) {
    QList<QJsonObject> updates;
    {
        std::lock_guard lock(d.mutex);
        LOG_TO_FILE(QStringLiteral("Conflicted records: %1").arg(d.conflictedRecords.size()));
        for (const CloudRecord& record : d.conflictedRecords)
            updates.append(QJsonObject::fromVariantMap(CloudKitRecordValues::dictionaryValue(record)));
    }
    d.objectResolver.resolve(
        updates, {}, [&d](double) { d.progress.advance(); },
        [self, &d](bool) {
            d.model.coreDataCoordinator().save(
                [self, &d] { workerPool().start([self, &d] { finishPushPass(self, d); }); });
        });
}

void modifyCompleted(const Self& self, Private& d, const CloudDatabase::ModifyResult& result,
                     const QStringList& deletions) {
    const std::optional<CloudError> error =
        CloudKitRecordValues::cloudKitItemError(result.error, std::nullopt);
    self->setError(error);
    QStringList processed;
    if (error && error->partialErrors) {
        for (auto it = error->partialErrors->begin(); it != error->partialErrors->end(); ++it) {
            const auto parts = CloudKitRecordValues::parseRecordName(it.key());
            if (it.value().code != CloudErrorCode::unknownItem || !parts) {
                // Stays pending, and is sent again in the next run.
                LOG_TO_FILE(QStringLiteral("Not sent: %1: %2").arg(it.key(), it.value().text()));
                continue;
            }
            d.localCache.removeSystemFields(parts->first);
            // Deleting what the server does not hold is done; otherwise the deletion would
            // be sent and refused in every run.
            if (deletions.contains(it.key()))
                processed.append(it.key());
        }
    }
    d.localCache.saveToDisk();
    LOG_TO_FILE(QStringLiteral("Changes pushed. Error: ") + (error ? error->text() : QStringLiteral("nil")));
    LOG_TO_FILE(QStringLiteral("savedRecords: %1 deletedRecordIDs: %2 allItemErrors: %3")
                    .arg(result.savedRecords.size())
                    .arg(result.deletedRecordNames.size())
                    .arg(error && error->partialErrors ? error->partialErrors->size() : 0));
    for (const CloudRecord& record : result.savedRecords)
        processed.append(record.recordName);
    processed.append(result.deletedRecordNames);
    for (const QString& name : processed) {
        if (const auto parts = CloudKitRecordValues::parseRecordName(name))
            d.saveMonitor.markProcessed(CoreDataSaveMonitor::changeKey(parts->second, parts->first));
    }
    solveConflictsAndFinish(self, d);
}

void pushChanges(const Self& self, Private& d) {
    if (self->isCancelled()) {
        self->finishOperation();
        return;
    }
    const int limit = CloudKitPushChangesOperation::passLimit(self->cloudKitCoordinator());
    Pass pass = makePass(d, limit);
    if (pass.isEmpty() && d.saveMonitor.hasPendingChanges()) {
        // The first entries hold nothing to send; look further before giving up on the rest.
        pass = makePass(d, std::numeric_limits<int>::max());
        pass.records = pass.records.mid(0, limit);
        pass.deletions = pass.deletions.mid(0, std::max(0, limit - int(pass.records.size())));
    }
    LOG_TO_FILE(QStringLiteral("Pushing changes. Updated: %1, Deleted: %2")
                    .arg(pass.records.size())
                    .arg(pass.deletions.size()));
    if (pass.isEmpty()) {
        d.saveMonitor.clear();
        self->finishOperation();
        return;
    }
    self->cloudKitCoordinator().container().modifyRecords(
        pass.records, pass.deletions, CloudDatabase::SavePolicy::ifServerRecordUnchanged,
        [self, &d](const CloudRecord& record, std::optional<CloudError> error) {
            d.progress.advance();
            const auto parts = CloudKitRecordValues::parseRecordName(record.recordName);
            if (parts)
                d.localCache.setSystemFields(parts->first, record);
            if (error && error->code == CloudErrorCode::serverRecordChanged && error->serverRecord) {
                if (parts)
                    d.localCache.setSystemFields(parts->first, *error->serverRecord);
                std::lock_guard lock(d.mutex);
                d.conflictedRecords.append(*error->serverRecord);
            }
        },
        [self, &d, deletions = pass.deletions](const CloudDatabase::ModifyResult& result) {
            modifyCompleted(self, d, result, deletions);
        });
}

} // namespace

void CloudKitPushChangesOperation::performOperation() {
    auto self = std::static_pointer_cast<CloudKitPushChangesOperation>(shared_from_this());
    d->progress.setHandler([self](double value) { self->reportProgress(value); });
    pushChanges(self, *d);
}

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

namespace {

// What one pass sends: records to save and names of records to delete.
struct Pass {
    QList<CloudRecord> records;
    QStringList deletions;
    bool isEmpty() const { return records.isEmpty() && deletions.isEmpty(); }
    qsizetype size() const { return records.size() + deletions.size(); }
};

} // namespace

struct CloudKitPushChangesOperation::Private : CloudKitTransferParts {
    using CloudKitTransferParts::CloudKitTransferParts;

    std::mutex mutex;
    QList<CloudRecord> conflictedRecords;
    // The archived system fields of the pass's answer, for the cache. Archived as each answer
    // arrives, so that the last answer of a pass leaves less to do before the next pass.
    QList<QPair<QString, QString>> systemFields;
    // Changes the server took whose confirmation waits for the cache's next write.
    bool awaitingConfirmation = false;
    // The next pass, collected while the one before it was on its way.
    std::optional<Pass> collectedAhead;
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

int CloudKitPushChangesOperation::requestsAtOnce(const CloudKitCoordinator& coordinator) {
    return coordinator.wasRateLimitedRecently() ? 1 : 2;
}

namespace {

using Self = std::shared_ptr<CloudKitPushChangesOperation>;
using Private = CloudKitPushChangesOperation::Private;

Pass makePass(Private& d, int limit, const QSet<QString>& leftOut = {}) {
    const CoreDataSaveMonitor::PendingChanges pending = d.saveMonitor.collectPendingChanges(limit, leftOut);
    Pass pass;
    pass.records = d.localCache.cloudRecords(pending.updates);
    for (const CoreDataSaveMonitor::Deletion& deletion : pending.deletions)
        pass.deletions.append(CloudKitRecordValues::recordName(deletion.uniqueID, deletion.entityName));
    return pass;
}

// Requests of at most `limit` entries each, changes first.
QList<Pass> requestsOf(const Pass& pass, int limit) {
    QList<Pass> requests(1);
    for (const CloudRecord& record : pass.records) {
        if (requests.last().size() >= limit)
            requests.append(Pass{});
        requests.last().records.append(record);
    }
    for (const QString& name : pass.deletions) {
        if (requests.last().size() >= limit)
            requests.append(Pass{});
        requests.last().deletions.append(name);
    }
    return requests;
}

// The change keys of the entries of a pass.
QSet<QString> changeKeys(const Pass& pass) {
    QSet<QString> keys;
    auto add = [&keys](const QString& recordName) {
        if (const auto parts = CloudKitRecordValues::parseRecordName(recordName))
            keys.insert(CoreDataSaveMonitor::changeKey(parts->second, parts->first));
    };
    for (const CloudRecord& record : pass.records)
        add(record.recordName);
    for (const QString& name : pass.deletions)
        add(name);
    return keys;
}

// The answers to the requests of one pass, joined into one result once the last arrives
// and the next pass is collected.
struct Answers {
    std::mutex mutex;
    qsizetype remaining = 0;
    CloudDatabase::ModifyResult result;
    std::optional<CloudError> wholeFailure;
    QHash<QString, CloudError> itemErrors;

    // An answer, or none for the collection of the next pass. Answers the joined result
    // after the last.
    std::optional<CloudDatabase::ModifyResult> add(const CloudDatabase::ModifyResult* answer) {
        std::lock_guard lock(mutex);
        if (answer) {
            result.savedRecords.append(answer->savedRecords);
            result.deletedRecordNames.append(answer->deletedRecordNames);
            if (answer->error && answer->error->partialErrors)
                itemErrors.insert(*answer->error->partialErrors);
            else if (answer->error && !wholeFailure)
                wholeFailure = answer->error;
        }
        if (--remaining > 0)
            return std::nullopt;
        if (wholeFailure)
            result.error = wholeFailure;
        else if (!itemErrors.isEmpty())
            result.error = CloudError::partialFailure(itemErrors);
        return result;
    }
};

// The change store forgets a sent change only once the cache that holds its new system
// fields is on disk: a crash in between sends the change again instead of leaving the
// object without the revision the server gave it.
void confirmWhatIsWritten(Private& d) {
    d.localCache.waitUntilWritten();
    d.saveMonitor.confirmProcessedChanges();
    d.awaitingConfirmation = false;
}

void pushChanges(const Self& self, Private& d);

void finishPushPass(const Self& self, Private& d) {
    {
        std::lock_guard lock(d.mutex);
        d.conflictedRecords.clear();
    }
    // A pass collected ahead holds entries of the change store, which settles the question
    // without listing the store's folder.
    const bool pending =
        (d.collectedAhead && !d.collectedAhead->isEmpty()) || d.saveMonitor.hasPendingChanges();
    if (pending && !self->error())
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
    {
        std::lock_guard lock(d.mutex);
        d.localCache.setArchivedSystemFields(d.systemFields);
        d.systemFields.clear();
    }
    QStringList processed;
    QStringList unknown;
    if (error && error->partialErrors) {
        for (auto it = error->partialErrors->begin(); it != error->partialErrors->end(); ++it) {
            const auto parts = CloudKitRecordValues::parseRecordName(it.key());
            if (it.value().code != CloudErrorCode::unknownItem || !parts) {
                // Stays pending, and is sent again in the next run.
                LOG_TO_FILE(QStringLiteral("Not sent: %1: %2").arg(it.key(), it.value().text()));
                continue;
            }
            unknown.append(parts->first);
            // Deleting what the server does not hold is done; otherwise the deletion would
            // be sent and refused in every run.
            if (deletions.contains(it.key()))
                processed.append(it.key());
        }
    }
    d.localCache.removeSystemFields(unknown);
    LOG_TO_FILE(QStringLiteral("Changes pushed. Error: ") + (error ? error->text() : QStringLiteral("nil")));
    LOG_TO_FILE(QStringLiteral("savedRecords: %1 deletedRecordIDs: %2 allItemErrors: %3")
                    .arg(result.savedRecords.size())
                    .arg(result.deletedRecordNames.size())
                    .arg(error && error->partialErrors ? error->partialErrors->size() : 0));
    for (const CloudRecord& record : result.savedRecords)
        processed.append(record.recordName);
    processed.append(result.deletedRecordNames);
    QStringList processedKeys;
    for (const QString& name : processed) {
        if (const auto parts = CloudKitRecordValues::parseRecordName(name))
            processedKeys.append(CoreDataSaveMonitor::changeKey(parts->second, parts->first));
    }
    d.saveMonitor.markProcessed(processedKeys);
    d.awaitingConfirmation = true;
    solveConflictsAndFinish(self, d);
}

void pushChanges(const Self& self, Private& d) {
    if (self->isCancelled()) {
        self->finishOperation();
        return;
    }
    const int limit = CloudKitPushChangesOperation::passLimit(self->cloudKitCoordinator());
    const int entries = limit * CloudKitPushChangesOperation::requestsAtOnce(self->cloudKitCoordinator());
    Pass pass;
    if (d.collectedAhead) {
        pass = std::move(*d.collectedAhead);
        d.collectedAhead.reset();
    } else {
        pass = makePass(d, entries);
    }
    if (pass.isEmpty() && d.awaitingConfirmation) {
        // What is left may be only what waits for its confirmation.
        d.localCache.saveToDisk();
        confirmWhatIsWritten(d);
        pass = makePass(d, entries);
    }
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
    const QList<Pass> requests = requestsOf(pass, limit);
    auto answers = std::make_shared<Answers>();
    answers->remaining = requests.size() + 1;
    for (const Pass& request : requests) {
        self->cloudKitCoordinator().container().modifyRecords(
            request.records, request.deletions, CloudDatabase::SavePolicy::ifServerRecordUnchanged,
            [self, &d](const CloudRecord& record, std::optional<CloudError> error) {
                d.progress.advance();
                const auto parts = CloudKitRecordValues::parseRecordName(record.recordName);
                std::lock_guard lock(d.mutex);
                if (parts)
                    d.systemFields.append({parts->first, record.archivedSystemFields()});
                if (error && error->code == CloudErrorCode::serverRecordChanged && error->serverRecord) {
                    if (parts)
                        d.systemFields.append({parts->first, error->serverRecord->archivedSystemFields()});
                    d.conflictedRecords.append(*error->serverRecord);
                }
            },
            [self, &d, answers, deletions = pass.deletions](const CloudDatabase::ModifyResult& result) {
                if (const std::optional<CloudDatabase::ModifyResult> all = answers->add(&result))
                    modifyCompleted(self, d, *all, deletions);
            });
    }
    // While the requests travel: the cache write that is due, with the confirmation of what
    // it holds, and the next pass, without the changes on their way.
    if (d.localCache.saveToDiskIfDue())
        confirmWhatIsWritten(d);
    d.collectedAhead = makePass(d, entries, changeKeys(pass));
    if (const std::optional<CloudDatabase::ModifyResult> all = answers->add(nullptr))
        modifyCompleted(self, d, *all, pass.deletions);
}

} // namespace

void CloudKitPushChangesOperation::performOperation() {
    auto self = std::static_pointer_cast<CloudKitPushChangesOperation>(shared_from_this());
    d->progress.setHandler([self](double value) { self->reportProgress(value); });
    pushChanges(self, *d);
}

void CloudKitPushChangesOperation::finishOperation() {
    // However the push ends, the system fields it learnt reach the disk, and then the
    // changes they belong to are confirmed.
    d->localCache.saveToDisk();
    if (d->awaitingConfirmation)
        confirmWhatIsWritten(*d);
    CloudKitBaseOperation::finishOperation();
}

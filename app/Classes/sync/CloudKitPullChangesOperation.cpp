#include "app/Classes/sync/CloudKitPullChangesOperation.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/CoreDataSyncObjectResolver.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/sync/CloudKitCache.h"
#include "app/Classes/sync/CloudKitTransferParts.h"
#include "app/Classes/sync/SyncLogText.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/CloudKitRecordValues.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/dispatch/DispatchQueue.h"
#include "Plinth/Logger.h"

#include <QtCore/QSet>

#include <algorithm>
#include <condition_variable>
#include <deque>

struct CloudKitPullChangesOperation::Private : CloudKitTransferParts {
    using CloudKitTransferParts::CloudKitTransferParts;

    // One answer of the server: a batch of changes or the error that ends the pull, made
    // ready for the resolver as soon as it arrives.
    struct Fetched {
        CloudDatabase::ZoneChanges changes;
        std::optional<CloudError> error;
        // The dictionaries of the changed records that are new here, and their system
        // fields archived, under their objects' unique identifiers.
        QList<QJsonObject> updates;
        QList<QPair<QString, QString>> systemFields;
        QList<QJsonObject> deletions;
        QStringList deletedIdentifiers;
        // Every synced object the batch names as changed.
        QStringList seenIdentifiers;
        // The answers it holds: batches that wait together go into the store in one save.
        int answers = 1;
    };

    // Set when the pull started without a token: every record of the zone arrives, and
    // the identifiers seen tell which cached system fields are stale.
    bool fullFetch = false;
    QSet<QString> seenIdentifiers;

    // Batches are fetched one after the other while earlier ones are prepared and applied,
    // at most `maxAhead` of them between the one being applied and the next request. A
    // prepared batch waits here, or finds the pull waiting for it.
    static constexpr int maxAhead = 4;
    DispatchQueue preparing{QStringLiteral("Pull preparation")};
    std::mutex mutex;
    std::deque<Fetched> ready;
    bool waitingForFetch = false;
    // Fetches asked for whose batches are not being applied yet; the token the next fetch
    // starts from while `maxAhead` of them wait; set once no batch is to be applied anymore.
    int ahead = 0;
    std::optional<ServerChangeToken> nextToken;
    bool stopped = false;
    // Preparations reading the cache and the model right now. The pull waits for them as it
    // ends, and none starts after that: the cache and the model may go once it has ended.
    int preparingNow = 0;
    std::condition_variable preparedAll;
};

CloudKitPullChangesOperation::CloudKitPullChangesOperation(CloudKitCoordinator& coordinator, DataModel& model,
                                                           CoreDataSaveMonitor& saveMonitor,
                                                           CloudKitCache& localCache,
                                                           CoreDataSyncObjectResolver& objectResolver)
    : CloudKitBaseOperation(coordinator),
      d(std::make_shared<Private>(model, saveMonitor, localCache, objectResolver)) {}

CloudKitPullChangesOperation::~CloudKitPullChangesOperation() = default;

int CloudKitPullChangesOperation::resultsLimit(const CloudKitCoordinator& coordinator) {
    return coordinator.wasRateLimitedRecently() ? 200 : 400;
}

namespace {

using Self = std::shared_ptr<CloudKitPullChangesOperation>;
using Private = CloudKitPullChangesOperation::Private;

void integrateChanges(const Self& self, Private& d, const Private::Fetched& fetched);

void finishAfterBatch(const Self& self, Private& d) {
    d.model.applySortOrder();
    d.model.performAction(DataModel::Event::projectsTasksChanged);
    d.model.coreDataCoordinator().save(5.0);
    d.progress.set(1.0);
    self->finishOperation();
}

// Takes the records this store does not know yet, as dictionaries, and the deletions, while
// the batch before may still be applied. A record in both batches has a newer change tag
// in the later one, so comparing with the cache before the earlier one is stored never
// passes over a change.
Private::Fetched prepare(Private& d, const CloudDatabase::ZoneChanges& changes,
                         const std::optional<CloudError>& error) {
    Private::Fetched fetched{changes, error, {}, {}, {}, {}, {}, 1};
    if (!error) {
        QList<std::pair<CloudRecord, QString>> named;
        for (const CloudRecord& record : changes.changedRecords) {
            const auto parts = CloudKitRecordValues::parseRecordName(record.recordName);
            // Fields that name another object than the document's name does come from a
            // copy made on the server: applied, they would overwrite the original.
            if (parts && !CloudKitRecordValues::fieldsMatchName(record)) {
                LOG_TO_FILE(QStringLiteral("skipped %1: its fields name %2 of type %3")
                                .arg(record.recordName, record.fields.value(QStringLiteral("id")).toString(),
                                     record.fields.value(QStringLiteral("type")).toString()));
                d.progress.advance();
            } else if (parts) {
                named.append({record, parts->first});
                fetched.seenIdentifiers.append(parts->first);
            } else {
                d.progress.advance();
            }
        }
        const QHash<QString, CloudRecord> cached = d.localCache.systemFields(fetched.seenIdentifiers);
        for (const auto& [record, identifier] : named) {
            const auto found = cached.constFind(identifier);
            if ((found == cached.constEnd() ? QString() : found->changeTag) == record.changeTag) {
                LOG_TO_FILE(QStringLiteral("already cached: ") + identifier);
                continue;
            }
            fetched.systemFields.append({identifier, record.archivedSystemFields()});
            fetched.updates.append(
                QJsonObject::fromVariantMap(CloudKitRecordValues::dictionaryValue(record)));
            d.progress.advance();
        }
        for (const QString& name : changes.deletedRecordNames) {
            d.progress.advance();
            const auto parts = CloudKitRecordValues::parseRecordName(name);
            if (!parts)
                continue;
            fetched.deletions.append(
                QJsonObject{{QStringLiteral("id"), parts->first}, {QStringLiteral("type"), parts->second}});
            fetched.deletedIdentifiers.append(parts->first);
        }
    }
    LOG_TO_FILE(QStringLiteral("Changes fetched updated: %1, deleted: %2. More coming: %3 Error: %4")
                    .arg(fetched.updates.size())
                    .arg(changes.deletedRecordNames.size())
                    .arg(boolText(changes.moreComing), error ? error->text() : QStringLiteral("nil")));
    return fetched;
}

void fetchChanges(const Self& self, Private& d, const std::optional<ServerChangeToken>& token);

// Asks for the batch after `token` unless `maxAhead` batches wait already.
void fetchNextIfRoom(const Self& self, Private& d, const std::optional<ServerChangeToken>& token) {
    {
        std::lock_guard lock(d.mutex);
        if (d.stopped)
            return;
        if (d.ahead >= Private::maxAhead) {
            d.nextToken = token;
            return;
        }
        ++d.ahead;
    }
    fetchChanges(self, d, token);
}

// Asks for the batch after `token`; the next is asked for as soon as the server and the
// zone's marker have answered, and the answer goes to integrateChanges() once the batches
// before it are in the store.
void fetchChanges(const Self& self, Private& d, const std::optional<ServerChangeToken>& token) {
    LOG_TO_FILE(QStringLiteral("Fetching changes from server: %1").arg(token ? token->hash() : 0));
    self->cloudKitCoordinator().container().fetchZoneChanges(
        token, CloudKitPullChangesOperation::resultsLimit(self->cloudKitCoordinator()),
        [self, &d](const ServerChangeToken& next) {
            if (!self->isCancelled())
                fetchNextIfRoom(self, d, next);
        },
        [self, &d](const CloudDatabase::ZoneChanges& changes, const std::optional<CloudError>& error) {
            // In order, off the network thread, so that the next answer is read meanwhile.
            d.preparing.async([self, &d, changes, error] {
                {
                    std::lock_guard lock(d.mutex);
                    if (d.stopped)
                        return;
                    ++d.preparingNow;
                }
                Private::Fetched fetched = prepare(d, changes, error);
                {
                    std::lock_guard lock(d.mutex);
                    --d.preparingNow;
                    d.preparedAll.notify_all();
                    if (d.stopped)
                        return;
                    if (!d.waitingForFetch) {
                        d.ready.push_back(std::move(fetched));
                        return;
                    }
                    d.waitingForFetch = false;
                }
                integrateChanges(self, d, fetched);
            });
        });
}

// Whether `later` may go into the store in one save with `earlier` and end as if it were
// saved after it. A save applies its updates before its deletions, so a record that
// `earlier` deletes and `later` names again (a task whose kind changed elsewhere keeps its
// identifier) must wait for the next save.
bool joinable(const Private::Fetched& earlier, const Private::Fetched& later) {
    if (earlier.error || later.error)
        return false;
    const QSet<QString> deleted(earlier.deletedIdentifiers.cbegin(), earlier.deletedIdentifiers.cend());
    return std::none_of(later.seenIdentifiers.cbegin(), later.seenIdentifiers.cend(),
                        [&deleted](const QString& identifier) { return deleted.contains(identifier); });
}

void append(Private::Fetched& earlier, Private::Fetched&& later) {
    earlier.changes = std::move(later.changes);
    earlier.updates += later.updates;
    earlier.systemFields += later.systemFields;
    earlier.deletions += later.deletions;
    earlier.deletedIdentifiers += later.deletedIdentifiers;
    earlier.seenIdentifiers += later.seenIdentifiers;
    earlier.answers += later.answers;
}

// The batches fetched meanwhile, now or once the next is prepared; a fetch held back goes
// out. Every save of the store waits for the disk, so the batches that piled up while the
// last one was applied go in together where they can.
void integrateFetchedAhead(const Self& self, Private& d) {
    std::optional<Private::Fetched> fetched;
    {
        std::lock_guard lock(d.mutex);
        while (!d.ready.empty() && (!fetched || joinable(*fetched, d.ready.front()))) {
            Private::Fetched next = std::move(d.ready.front());
            d.ready.pop_front();
            if (fetched)
                append(*fetched, std::move(next));
            else
                fetched = std::move(next);
        }
        d.waitingForFetch = !fetched;
    }
    if (fetched)
        integrateChanges(self, d, *fetched);
}

// The batch is in the store: keep what it taught us, then go on with the next or end.
void didSaveIntegratedChanges(const Self& self, Private& d, const CloudDatabase::ZoneChanges& changes,
                              const QList<QPair<QString, QString>>& systemFields,
                              const QStringList& deletedIdentifiers) {
    d.localCache.setArchivedSystemFields(systemFields);
    d.localCache.removeSystemFields(deletedIdentifiers);
    d.localCache.setServerChangeToken(changes.token);
    d.saveMonitor.confirmProcessedChanges();
    if (changes.moreComing && !self->isCancelled()) {
        d.localCache.saveToDiskIfDue();
        integrateFetchedAhead(self, d);
        return;
    }
    // Only a fetch that reached the zone's end knows which records the zone no longer holds.
    if (d.fullFetch && !changes.moreComing) {
        QStringList stale;
        for (const QString& key : d.localCache.persistableList().allKeys()) {
            if (key != CloudKitCache::serverChangeTokenKey && !d.seenIdentifiers.contains(key))
                stale.append(key);
        }
        d.localCache.removeSystemFields(stale);
    }
    finishAfterBatch(self, d);
}

// The deletions of the documents that this store's objects stand for. A task that became a
// sub-task elsewhere, or back, keeps its identifier, and the other machine deletes its old
// kind's document: once the new kind's document is here, in this batch or an earlier one,
// that deletion would take the object, or the new document's system fields, along.
std::pair<QList<QJsonObject>, QStringList> deletionsOfMirroredDocuments(Private& d,
                                                                        const Private::Fetched& fetched) {
    QHash<QString, QString> updatedNames;
    for (const QJsonObject& update : fetched.updates)
        updatedNames.insert(
            update.value(QStringLiteral("id")).toString(),
            CloudKitRecordValues::recordName(update.value(QStringLiteral("id")).toString(),
                                             update.value(QStringLiteral("type")).toString()));
    const QHash<QString, CloudRecord> cached = d.localCache.systemFields(fetched.deletedIdentifiers);
    QList<QJsonObject> deletions;
    QStringList identifiers;
    for (qsizetype i = 0; i < fetched.deletions.size(); ++i) {
        const QString& identifier = fetched.deletedIdentifiers.at(i);
        // A pull from the zone's start brings what the zone holds, not its history: the
        // tombstone of a document it has not brought (a zone emptied document by document)
        // deletes nothing here. One it brought earlier was deleted elsewhere meanwhile.
        if (d.fullFetch && !d.seenIdentifiers.contains(identifier))
            continue;
        const QString name = CloudKitRecordValues::recordName(
            identifier, fetched.deletions.at(i).value(QStringLiteral("type")).toString());
        const QString mirrored = updatedNames.value(identifier, cached.value(identifier).recordName);
        if (!mirrored.isEmpty() && mirrored != name) {
            LOG_TO_FILE(QStringLiteral("kept %1: the deleted %2 is not its document").arg(mirrored, name));
            continue;
        }
        deletions.append(fetched.deletions.at(i));
        identifiers.append(identifier);
    }
    return {deletions, identifiers};
}

void applyChanges(const Self& self, Private& d, const Private::Fetched& fetched) {
    auto [deletions, deletedIdentifiers] = deletionsOfMirroredDocuments(d, fetched);
    LOG_TO_FILE(QStringLiteral("Integrating changes. Updated: %1, Deleted: %2")
                    .arg(fetched.updates.size())
                    .arg(deletions.size()));
    d.objectResolver.resolve(
        fetched.updates, deletions, [self, &d](double) { d.progress.advance(); },
        [self, &d, changes = fetched.changes, systemFields = fetched.systemFields,
         deletedIdentifiers = std::move(deletedIdentifiers)](bool saved) {
            if (!saved) {
                // The token and the system fields stay as they were: the next pull brings
                // the same batch again.
                self->setError(CloudError::make(CloudErrorCode::internalError,
                                                QStringLiteral("The store did not save the changes")));
                self->finishOperation();
                return;
            }
            d.model.coreDataCoordinator().save([self, &d, changes, systemFields, deletedIdentifiers] {
                didSaveIntegratedChanges(self, d, changes, systemFields, deletedIdentifiers);
            });
        });
}

// Runs once the batch before this one is in the store.
void integrateChanges(const Self& self, Private& d, const Private::Fetched& fetched) {
    std::optional<ServerChangeToken> heldBack;
    {
        std::lock_guard lock(d.mutex);
        d.ahead -= fetched.answers;
        heldBack.swap(d.nextToken);
    }
    if (heldBack && !self->isCancelled())
        fetchNextIfRoom(self, d, heldBack);
    for (const QString& identifier : fetched.seenIdentifiers)
        d.seenIdentifiers.insert(identifier);
    self->setError(CloudKitRecordValues::cloudKitItemError(fetched.error, std::nullopt));
    if (fetched.error) {
        self->finishOperation();
        return;
    }
    applyChanges(self, d, fetched);
}

} // namespace

void CloudKitPullChangesOperation::performOperation() {
    auto self = std::static_pointer_cast<CloudKitPullChangesOperation>(shared_from_this());
    d->progress.setHandler([self](double value) { self->reportProgress(value); });
    d->progress.set(0.0);
    if (isCancelled()) {
        finishOperation();
        return;
    }
    const std::optional<ServerChangeToken> token = d->localCache.serverChangeToken();
    d->fullFetch = !token;
    {
        std::lock_guard lock(d->mutex);
        d->waitingForFetch = true;
    }
    fetchNextIfRoom(self, *d, token);
}

void CloudKitPullChangesOperation::finishOperation() {
    {
        std::unique_lock lock(d->mutex);
        d->stopped = true;
        d->preparedAll.wait(lock, [this] { return d->preparingNow == 0; });
    }
    // However the pull ends, what its stored batches taught is on disk when it has ended.
    d->localCache.saveToDisk();
    d->localCache.waitUntilWritten();
    CloudKitBaseOperation::finishOperation();
}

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
#include "Plinth/Logger.h"

#include <QtCore/QSet>

struct CloudKitPullChangesOperation::Private : CloudKitTransferParts {
    using CloudKitTransferParts::CloudKitTransferParts;

    // Set when the pull started without a token: every record of the zone arrives, and
    // the identifiers seen tell which cached system fields are stale.
    bool fullFetch = false;
    QSet<QString> seenIdentifiers;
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

void fetchChanges(const Self& self, CloudKitPullChangesOperation::Private& d);

void finishAfterBatch(const Self& self, CloudKitPullChangesOperation::Private& d) {
    d.model.applySortOrder();
    d.model.performAction(DataModel::Event::projectsTasksChanged);
    d.model.coreDataCoordinator().save(5.0);
    d.progress.set(1.0);
    d.localCache.saveToDisk();
    self->finishOperation();
}

// The batch is in the store: keep what it taught us, then fetch on or end.
void didSaveIntegratedChanges(const Self& self, CloudKitPullChangesOperation::Private& d,
                              const CloudDatabase::ZoneChanges& changes, const QList<CloudRecord>& updated,
                              const QStringList& deletedIdentifiers) {
    for (const CloudRecord& record : updated)
        d.localCache.setSystemFields(CloudKitRecordValues::parseRecordName(record.recordName)->first, record);
    for (const QString& identifier : deletedIdentifiers)
        d.localCache.removeSystemFields(identifier);
    d.localCache.setServerChangeToken(changes.token);
    d.saveMonitor.confirmProcessedChanges();
    if (changes.moreComing && !self->isCancelled()) {
        d.localCache.saveToDisk();
        fetchChanges(self, d);
        return;
    }
    // Only a fetch that reached the zone's end knows which records the zone no longer holds.
    if (d.fullFetch && !changes.moreComing) {
        for (const QString& key : d.localCache.persistableList().allKeys()) {
            if (key != CloudKitCache::serverChangeTokenKey && !d.seenIdentifiers.contains(key))
                d.localCache.removeSystemFields(key);
        }
    }
    finishAfterBatch(self, d);
}

void integrateChanges(const Self& self, CloudKitPullChangesOperation::Private& d,
                      const CloudDatabase::ZoneChanges& changes, const QList<CloudRecord>& updated) {
    QList<QJsonObject> updates;
    for (const CloudRecord& record : updated)
        updates.append(QJsonObject::fromVariantMap(CloudKitRecordValues::dictionaryValue(record)));
    QList<QJsonObject> deletions;
    QStringList deletedIdentifiers;
    for (const QString& name : changes.deletedRecordNames) {
        const auto parts = CloudKitRecordValues::parseRecordName(name);
        if (!parts)
            continue;
        deletions.append(
            QJsonObject{{QStringLiteral("id"), parts->first}, {QStringLiteral("type"), parts->second}});
        deletedIdentifiers.append(parts->first);
    }
    LOG_TO_FILE(QStringLiteral("Integrating changes. Updated: %1, Deleted: %2")
                    .arg(updates.size())
                    .arg(deletions.size()));
    d.objectResolver.resolve(
        updates, deletions, [self, &d](double) { d.progress.advance(); },
        [self, &d, changes, updated, deletedIdentifiers](bool saved) {
            if (!saved) {
                // The token and the system fields stay as they were: the next pull brings
                // the same batch again.
                self->setError(CloudError::make(CloudErrorCode::internalError,
                                                QStringLiteral("The store did not save the changes")));
                self->finishOperation();
                return;
            }
            d.model.coreDataCoordinator().save([self, &d, changes, updated, deletedIdentifiers] {
                didSaveIntegratedChanges(self, d, changes, updated, deletedIdentifiers);
            });
        });
}

void fetchChanges(const Self& self, CloudKitPullChangesOperation::Private& d) {
    if (self->isCancelled()) {
        self->finishOperation();
        return;
    }
    const std::optional<ServerChangeToken> token = d.localCache.serverChangeToken();
    LOG_TO_FILE(QStringLiteral("Fetching changes from server: %1").arg(token ? token->hash() : 0));
    self->cloudKitCoordinator().container().fetchZoneChanges(
        token, CloudKitPullChangesOperation::resultsLimit(self->cloudKitCoordinator()),
        [self, &d](const CloudDatabase::ZoneChanges& changes, const std::optional<CloudError>& error) {
            QList<CloudRecord> updated;
            if (!error) {
                for (const CloudRecord& record : changes.changedRecords) {
                    const auto parts = CloudKitRecordValues::parseRecordName(record.recordName);
                    // Fields that name another object than the document's name does come from
                    // a copy made on the server: applied, they would overwrite the original.
                    if (parts && !CloudKitRecordValues::fieldsMatchName(record)) {
                        LOG_TO_FILE(QStringLiteral("skipped %1: its fields name %2 of type %3")
                                        .arg(record.recordName,
                                             record.fields.value(QStringLiteral("id")).toString(),
                                             record.fields.value(QStringLiteral("type")).toString()));
                    } else if (parts) {
                        d.seenIdentifiers.insert(parts->first);
                        const std::optional<CloudRecord> cached = d.localCache.systemFields(parts->first);
                        if ((cached ? cached->changeTag : QString()) == record.changeTag) {
                            LOG_TO_FILE(QStringLiteral("already cached: ") + parts->first);
                            continue;
                        }
                        updated.append(record);
                    }
                    d.progress.advance();
                }
                for (qsizetype i = 0; i < changes.deletedRecordNames.size(); ++i)
                    d.progress.advance();
            }
            self->setError(CloudKitRecordValues::cloudKitItemError(error, std::nullopt));
            LOG_TO_FILE(
                QStringLiteral("Changes fetched updated: %1, deleted: %2. More coming: %3 Error: %4")
                    .arg(updated.size())
                    .arg(changes.deletedRecordNames.size())
                    .arg(boolText(changes.moreComing), error ? error->text() : QStringLiteral("nil")));
            if (error) {
                self->finishOperation();
                return;
            }
            integrateChanges(self, d, changes, updated);
        });
}

} // namespace

void CloudKitPullChangesOperation::performOperation() {
    auto self = std::static_pointer_cast<CloudKitPullChangesOperation>(shared_from_this());
    d->progress.setHandler([self](double value) { self->reportProgress(value); });
    d->progress.set(0.0);
    d->fullFetch = !d->localCache.serverChangeToken();
    fetchChanges(self, *d);
}

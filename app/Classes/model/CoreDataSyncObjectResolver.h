#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class CoreDataSaveMonitor;
class DataModel;
class ManagedObject;
class ObjectContext;
class SharedDataRecordCache;

// Applies the changes that a sync engine received to the store: finds or creates each
// object by "id" and "type" among the objects of its save monitor's source, applies the
// dictionary, links the object to the parent named by "related_id" (a placeholder with
// revision -1 until the parent's own dictionary arrives), deletes the named objects of
// that source, and merges the timer changes that the widget left in the shared record.
// Incoming dictionaries always win. The work runs in a sync task, so it is not sent back.
class CoreDataSyncObjectResolver final {
public:
    // Both outlive the resolver.
    CoreDataSyncObjectResolver(DataModel& model, CoreDataSaveMonitor& saveMonitor);
    ~CoreDataSyncObjectResolver();
    CoreDataSyncObjectResolver(const CoreDataSyncObjectResolver&) = delete;
    CoreDataSyncObjectResolver& operator=(const CoreDataSyncObjectResolver&) = delete;

    // Returns at once. `progress` gets the share of dictionaries handled and, last, 1.0;
    // then `completion` learns whether the store saved the changes: a caller confirms
    // nothing and keeps its change token when it did not. Both on the main thread. A
    // dictionary without a usable "id" or "type" is logged and skipped.
    void resolve(const QList<QJsonObject>& updates, const QList<QJsonObject>& deletions,
                 std::function<void(double fraction)> progress, std::function<void(bool saved)> completion);

    // Applies the widget's pending timers of this resolver's source in the context. Answers
    // the shared-record cache without the timers it handled, to be stored once the context
    // is saved; none when nothing was pending.
    std::optional<SharedDataRecordCache> processSharedData(ObjectContext& mergeContext);

private:
    struct Private;
    std::shared_ptr<Private> d;
};

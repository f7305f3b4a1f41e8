#include "app/Classes/sync/calendar/CalendarChangeTracker.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/sync/calendar/CalendarEventMapping.h"

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/SaveNotification.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/PersistableList.h"

#include <QtCore/QHash>

namespace {

// A record that the calendar may hold: it has a start and an identifier, and it started
// within the last 90 days.
const ATaskRecord* trackedRecord(const ManagedObject* object) {
    const auto* record = dynamic_cast<const ATaskRecord*>(object);
    if (!record || record->uniqueID().isEmpty())
        return nullptr;
    const std::optional<QDateTime> start = record->timeStart();
    if (!start || *start <= Clock::now().addSecs(-CalendarEventMapping::SecondsBack))
        return nullptr;
    return record;
}

// The same for a changed record, which also counts when its start moved further back: its
// event is still where the record was.
const ATaskRecord* trackedRecord(const ManagedObject* object, const QStringList& changedKeys) {
    if (const ATaskRecord* record = trackedRecord(object))
        return record;
    const auto* record = dynamic_cast<const ATaskRecord*>(object);
    if (!record || record->uniqueID().isEmpty() || !record->timeStart() ||
        !changedKeys.contains(QStringLiteral("timeStart")))
        return nullptr;
    return record;
}

// The identifier of a deleted row of a record that the calendar may hold; empty for any
// other row.
QString trackedDeletion(const SaveNotification::Row& row) {
    const EntityDescription* records = row.entity;
    while (records && records->name() != ATaskRecord::entityName())
        records = records->parent();
    if (!records)
        return {};
    const QString uniqueID = row.value(QStringLiteral("uniqueID")).toString();
    const QVariant start = row.value(QStringLiteral("timeStart"));
    if (uniqueID.isEmpty() || !start.isValid() ||
        start.toDateTime() <= Clock::now().addSecs(-CalendarEventMapping::SecondsBack))
        return {};
    return uniqueID;
}

bool isLocal(const ATaskRecord& record) {
    const QString user = record.userID();
    return user == ATaskRecord::localUserID() || user == ATaskRecord::allUsersID();
}

} // namespace

struct CalendarChangeTracker::Private {
    explicit Private(DataModel& model) : model(model), objectChangeStore(storePath()) {}

    DataModel& model;
    mutable PersistableList<QString> objectChangeStore;
    int observerToken = 0;

    void didSave(const SaveNotification& notification) {
        QStringList changed;
        QStringList deleted;
        for (const ManagedObject* object : notification.insertedObjects) {
            if (const ATaskRecord* record = trackedRecord(object); record && isLocal(*record))
                changed << record->uniqueID();
        }
        // Every deleted row comes with its stored values, also those deleted all at once that
        // no object stood for, so its identifier is still at hand.
        for (const SaveNotification::Row& row : notification.deleted) {
            if (const QString uniqueID = trackedDeletion(row); !uniqueID.isEmpty())
                deleted << uniqueID;
        }
        if (!notification.updatedObjects.isEmpty()) {
            QHash<quint64, const QStringList*> changedKeys;
            for (const SaveNotification::Row& row : notification.updated)
                changedKeys.insert(row.id.key(), &row.changedKeys);
            for (const ManagedObject* object : notification.updatedObjects) {
                const QStringList* keys = changedKeys.value(object->objectID().key());
                const ATaskRecord* record = keys ? trackedRecord(object, *keys) : nullptr;
                if (!record || !record->hasRelevantChanges(*keys))
                    continue;
                (isLocal(*record) ? changed : deleted) << record->uniqueID();
            }
        }
        if (changed.isEmpty() && deleted.isEmpty())
            return;
        // A record deleted and made again in the same save, as a restore brings the backup's
        // records back under their identifiers, still exists: its change comes last.
        for (const QString& uniqueID : deleted)
            objectChangeStore.set(uniqueID, deletedKey);
        for (const QString& uniqueID : changed)
            objectChangeStore.set(uniqueID, changedKey);
        objectChangeStore.saveToDisk();
    }
};

CalendarChangeTracker::CalendarChangeTracker(DataModel& model) : d(std::make_shared<Private>(model)) {}

CalendarChangeTracker::~CalendarChangeTracker() {
    removeContextObservers();
}

QString CalendarChangeTracker::storePath() {
    return CoreDataCoordinator::applicationSupportURL() + QStringLiteral("/Calendar.transitcache");
}

void CalendarChangeTracker::addContextObservers() {
    removeContextObservers();
    std::weak_ptr<Private> weak = d;
    // The changed keys travel with the did-save notification: nothing to note before a save.
    d->observerToken = d->model.coreDataCoordinator().addSaveObserver(
        [](ObjectContext*) {},
        [weak](const SaveNotification& saved) {
            if (const std::shared_ptr<Private> self = weak.lock())
                self->didSave(saved);
        });
}

void CalendarChangeTracker::removeContextObservers() {
    if (d->observerToken == 0)
        return;
    d->model.coreDataCoordinator().removeSaveObserver(d->observerToken);
    d->observerToken = 0;
}

void CalendarChangeTracker::markAllRecordsChanged() {
    const QDateTime now = Clock::now();
    const QDateTime from =
        Date::startOfYear(Date::dateByAddingInterval(now, Date::DurationInterval::year, -2));
    const QDateTime to = now.addSecs(365 * 86'400);
    DataModel::RecordQuery query;
    query.from = from;
    query.to = to;
    query.userID = ATaskRecord::localUserID();
    for (const ATaskRecord* record : d->model.records(query)) {
        if (!record->uniqueID().isEmpty())
            d->objectChangeStore.set(record->uniqueID(), changedKey);
    }
    for (const NonWorkingRecord* record :
         d->model.nonWorkingRecords(from, to, {ATaskRecord::localUserID()})) {
        if (!record->uniqueID().isEmpty())
            d->objectChangeStore.set(record->uniqueID(), changedKey);
    }
    d->objectChangeStore.saveToDisk();
}

bool CalendarChangeTracker::isEmpty() const {
    return d->objectChangeStore.isEmpty();
}

QList<QPair<QString, QString>> CalendarChangeTracker::keyValues(int limit) const {
    return d->objectChangeStore.keyValues(limit);
}

void CalendarChangeTracker::set(const QString& uniqueID, const QString& value) {
    d->objectChangeStore.set(uniqueID, value);
}

void CalendarChangeTracker::remove(const QString& uniqueID) {
    d->objectChangeStore.remove(uniqueID);
}

void CalendarChangeTracker::clear() {
    d->objectChangeStore.clear();
    d->objectChangeStore.saveToDisk();
}

void CalendarChangeTracker::saveToDisk() {
    d->objectChangeStore.saveToDisk();
}

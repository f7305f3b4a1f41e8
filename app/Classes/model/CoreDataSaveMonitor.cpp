#include "app/Classes/model/CoreDataSaveMonitor.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ObservedObject.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/SaveNotification.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Logger.h"
#include "Plinth/PersistableList.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace {

const QString kSeparator = QStringLiteral("##");

// Entity name and identifier of a change key; none unless it holds exactly one "##".
std::optional<std::pair<QString, QString>> splitChangeKey(const QString& key) {
    const QStringList parts = key.split(kSeparator);
    if (parts.size() != 2)
        return std::nullopt;
    return std::pair{parts.at(0), parts.at(1)};
}

} // namespace

// Shared with the save observers, which may still run on a context's thread while the
// monitor goes away.
struct CoreDataSaveMonitor::Private : std::enable_shared_from_this<CoreDataSaveMonitor::Private> {
    Private(SourceType sourceType, DataModel& model)
        : sourceType(sourceType), model(model), objectChangeStore(transitCachePath(sourceType)) {}

    const SourceType sourceType;
    DataModel& model;
    // Main thread only; null once the monitor is gone.
    CoreDataSaveMonitor* monitor = nullptr;
    int observerToken = 0;

    // Two contexts may save at once, and a sync engine collects meanwhile: every
    // read-modify-write of a counter and the flag happen under this lock.
    mutable std::mutex mutex;
    PersistableList<qint64> objectChangeStore;
    bool collectedNewObjects = false;
    // Change keys sent or applied in the current sync run; in memory only.
    PersistableList<qint64> processedChangesStore;

    // What a change key is read from: an object, or a row of a save that deleted it.
    struct Subject {
        const EntityDescription& entity;
        std::function<QVariant(const QString& key)> value;
    };
    static Subject subjectOf(const ManagedObject& object) {
        return {object.entity(), [&object](const QString& key) { return object.value(key); }};
    }
    static Subject subjectOf(const SaveNotification::Row& row) {
        return {*row.entity, [&row](const QString& key) { return row.value(key); }};
    }

    std::optional<QString> monitorKey(const Subject& subject) const {
        const EntityDescription& entity = subject.entity;
        if (entity.indexOf(QStringLiteral("source")) < 0 || entity.indexOf(QStringLiteral("uniqueID")) < 0)
            return std::nullopt;
        const QVariant source = subject.value(QStringLiteral("source"));
        const QVariant uniqueID = subject.value(QStringLiteral("uniqueID"));
        if (!source.isValid() || source.toLongLong() != qint64(sourceType) ||
            uniqueID.typeId() != QMetaType::QString)
            return std::nullopt;
        return uniqueID.toString();
    }

    // The objects of the entity (or one below it) with these identifiers and this source, by
    // identifier: one query for a whole batch of change keys.
    QHash<QString, ManagedObject*> fetchObjects(ObjectContext& context, const QString& entityName,
                                                const QStringList& uniqueIDs) const {
        using Op = Predicate::Operator;
        QHash<QString, ManagedObject*> objects;
        for (ManagedObject* object :
             fetch(context, entityName,
                   Predicate::compare(QStringLiteral("uniqueID"), Op::in, uniqueIDs) &&
                       Predicate::compare(QStringLiteral("source"), Op::equal, qint64(sourceType)),
                   std::nullopt)) {
            const QString uniqueID = object->value(QStringLiteral("uniqueID")).toString();
            if (!objects.contains(uniqueID))
                objects.insert(uniqueID, object);
        }
        return objects;
    }

    // A change to count: an object or a deleted row.
    struct Mark {
        Subject subject;
        bool isDeletion = false;
    };

    // Counts the marks' objects, each as if counted on its own in turn, with one lookup of
    // their counters: a lookup waits for the change store's queue, which for every object of
    // a seed or a large save took longer than the counting. Answers how many were counted.
    int markChanges(const std::vector<Mark>& marks, bool checkRevision) {
        QList<std::pair<QString, bool>> counted;
        QStringList keys;
        for (const Mark& mark : marks) {
            const std::optional<QString> key = monitorKey(mark.subject);
            const QString entityName = mark.subject.entity.name();
            if (!key || entityName.isEmpty())
                continue;
            // Objects that are not live (placeholders) never reach a peer.
            if (checkRevision && mark.subject.entity.indexOf(QStringLiteral("revision")) >= 0) {
                const QVariant revision = mark.subject.value(QStringLiteral("revision"));
                if (!revision.isValid() || revision.toLongLong() < 0)
                    continue;
            }
            const QString changeKey = CoreDataSaveMonitor::changeKey(entityName, *key);
            counted.append({changeKey, mark.isDeletion});
            keys.append(changeKey);
        }
        if (counted.isEmpty())
            return 0;
        std::lock_guard lock(mutex);
        QHash<QString, qint64> counters = objectChangeStore.values(keys);
        QList<QPair<QString, qint64>> entries;
        entries.reserve(counted.size());
        for (const auto& [changeKey, isDeletion] : counted) {
            const auto found = counters.constFind(changeKey);
            const std::optional<qint64> counter =
                found == counters.constEnd() ? std::nullopt : std::optional<qint64>(*found);
            const qint64 next = isDeletion ? (counter ? std::min(*counter, deletedValue) - 1 : deletedValue)
                                           : (counter ? std::max(*counter, changedValue) + 1 : changedValue);
            counters.insert(changeKey, next);
            entries.append({changeKey, next});
        }
        objectChangeStore.set(entries);
        collectedNewObjects = true;
        return int(counted.size());
    }

    void willSave(ObjectContext* context) const {
        LOG_TO_FILE(QStringLiteral("updatedObjects: %1 isMainThread: %2")
                        .arg(context->updatedObjects().size())
                        .arg(MainQueue::isMainThread() ? QStringLiteral("true") : QStringLiteral("false")));
    }

    // The changed keys travel with the notification, so the relevance of an update is
    // decided here, once the save has succeeded.
    void didSave(const SaveNotification& notification) {
        std::vector<Mark> marks;
        if (!notification.insertedObjects.isEmpty()) {
            LOG_TO_FILE(QStringLiteral("inserted: %1").arg(notification.insertedObjects.size()));
            for (ManagedObject* object : notification.insertedObjects)
                marks.push_back({subjectOf(*object), false});
        }
        if (!notification.deleted.empty()) {
            LOG_TO_FILE(QStringLiteral("deleted: %1").arg(notification.deleted.size()));
            // Every deleted row comes with its stored values, also those deleted all at once
            // that no object stood for, so its key is still at hand.
            for (const SaveNotification::Row& row : notification.deleted)
                marks.push_back({subjectOf(row), true});
        }
        if (!notification.updatedObjects.isEmpty()) {
            LOG_TO_FILE(QStringLiteral("updated: %1").arg(notification.updatedObjects.size()));
            QHash<quint64, const QStringList*> changedKeys;
            for (const SaveNotification::Row& row : notification.updated)
                changedKeys.insert(row.id.key(), &row.changedKeys);
            for (ManagedObject* object : notification.updatedObjects) {
                const auto* observed = dynamic_cast<const ObservedObject*>(object);
                const QStringList* keys = changedKeys.value(object->objectID().key());
                if (observed && keys && observed->hasRelevantChanges(*keys))
                    marks.push_back({subjectOf(*object), false});
            }
        }
        const int counted = markChanges(marks, true);
        objectChangeStore.saveToDisk();
        LOG_TO_FILE((sourceType == SourceType::team ? QStringLiteral("team") : QStringLiteral("local")) +
                    QStringLiteral(" changes: ") + QString::number(counted));
        announceIfCollected();
    }

    void announceIfCollected() {
        {
            std::lock_guard lock(mutex);
            if (!collectedNewObjects)
                return;
            collectedNewObjects = false;
        }
        MainQueue::async([weak = weak_from_this()] {
            const std::shared_ptr<Private> self = weak.lock();
            if (self && self->monitor)
                self->monitor->performAction(Event::didCollectNewEvents);
        });
    }
};

CoreDataSaveMonitor::CoreDataSaveMonitor(SourceType sourceType, DataModel& model)
    : d(std::make_shared<Private>(sourceType, model)) {
    d->monitor = this;
}

CoreDataSaveMonitor::~CoreDataSaveMonitor() {
    setMonitoringEnabled(false);
    d->monitor = nullptr;
}

SourceType CoreDataSaveMonitor::observedSourceType() const {
    return d->sourceType;
}

QString CoreDataSaveMonitor::transitCachePath(SourceType sourceType) {
    return CoreDataCoordinator::applicationSupportURL() + (sourceType == SourceType::team
                                                               ? QStringLiteral("/TeamVelt.transitcache")
                                                               : QStringLiteral("/Velt3.transitcache"));
}

QString CoreDataSaveMonitor::changeKey(const QString& entityName, const QString& uniqueID) {
    return entityName + kSeparator + uniqueID;
}

void CoreDataSaveMonitor::setMonitoringEnabled(bool enabled) {
    CoreDataCoordinator& coordinator = d->model.coreDataCoordinator();
    if (d->observerToken != 0) {
        coordinator.removeSaveObserver(d->observerToken);
        d->observerToken = 0;
    }
    if (!enabled)
        return;
    std::weak_ptr<Private> weak = d;
    d->observerToken = coordinator.addSaveObserver(
        [weak](ObjectContext* context) {
            if (const std::shared_ptr<Private> self = weak.lock())
                self->willSave(context);
        },
        [weak](const SaveNotification& notification) {
            if (const std::shared_ptr<Private> self = weak.lock())
                self->didSave(notification);
        });
}

void CoreDataSaveMonitor::markObjectChanged(ManagedObject* object) {
    markObjectsChanged({object});
}

void CoreDataSaveMonitor::markObjectsChanged(const QList<ManagedObject*>& objects) {
    std::vector<Private::Mark> marks;
    marks.reserve(objects.size());
    for (ManagedObject* object : objects) {
        if (object)
            marks.push_back({Private::subjectOf(*object), false});
    }
    d->markChanges(marks, false);
}

void CoreDataSaveMonitor::saveToDisk() {
    d->objectChangeStore.saveToDisk();
}

CoreDataSaveMonitor::PendingChanges CoreDataSaveMonitor::collectPendingChanges(int limit,
                                                                               const QSet<QString>& leftOut) {
    PendingChanges pending;
    ObjectContext* context = d->model.coreDataCoordinator().context();
    if (!context)
        return pending;
    auto dictionary = [](ManagedObject* object) {
        const auto* observed = dynamic_cast<const ObservedObject*>(object);
        return observed ? observed->toDict() : QJsonObject();
    };
    context->performAndWait([&] {
        // Held throughout, so that no change counted meanwhile is set back to 1.
        std::lock_guard lock(d->mutex);
        // A change sent and not yet confirmed is not sent again meanwhile.
        const QStringList sent = d->processedChangesStore.allKeys();
        const QSet<QString> awaitingConfirmation(sent.begin(), sent.end());
        QList<QPair<QString, qint64>> entries;
        for (auto& entry : d->objectChangeStore.keyValues(qsizetype(limit) + sent.size() + leftOut.size())) {
            if (entries.size() >= limit)
                break;
            if (!awaitingConfirmation.contains(entry.first) && !leftOut.contains(entry.first))
                entries.append(std::move(entry));
        }
        QHash<QString, QStringList> uniqueIDsByEntity;
        for (const auto& entry : entries) {
            if (const auto parts = splitChangeKey(entry.first))
                uniqueIDsByEntity[parts->first].append(parts->second);
        }
        QHash<QString, QHash<QString, ManagedObject*>> objectsByEntity;
        for (auto it = uniqueIDsByEntity.cbegin(); it != uniqueIDsByEntity.cend(); ++it)
            objectsByEntity.insert(it.key(), d->fetchObjects(*context, it.key(), it.value()));
        // Deletions first, then changes, each in store order; counters between -98 and 0
        // are neither.
        for (const bool deletions : {true, false}) {
            for (const auto& [key, counter] : entries) {
                const auto parts = splitChangeKey(key);
                if (!parts || (deletions ? counter > deletedValue : counter < changedValue))
                    continue;
                // A deleted object that exists again (re-created, or its deletion undone)
                // goes to the peer as a change.
                if (ManagedObject* object = objectsByEntity.value(parts->first).value(parts->second)) {
                    pending.updates.append(dictionary(object));
                    d->objectChangeStore.set(key, changedValue);
                } else if (deletions) {
                    pending.deletions.append({parts->second, parts->first});
                    d->objectChangeStore.set(key, deletedValue);
                } else {
                    d->objectChangeStore.remove(key);
                }
            }
        }
        d->objectChangeStore.saveToDisk();
    });
    return pending;
}

void CoreDataSaveMonitor::markProcessed(const QString& changeKey) {
    d->processedChangesStore.set(changeKey, 999);
}

void CoreDataSaveMonitor::markProcessed(const QStringList& changeKeys) {
    QList<QPair<QString, qint64>> entries;
    entries.reserve(changeKeys.size());
    for (const QString& key : changeKeys)
        entries.append({key, 999});
    d->processedChangesStore.set(entries);
}

QSet<QString> CoreDataSaveMonitor::processedUniqueIDs() const {
    QSet<QString> identifiers;
    for (const QString& key : d->processedChangesStore.allKeys()) {
        if (const auto parts = splitChangeKey(key))
            identifiers.insert(parts->second);
    }
    return identifiers;
}

void CoreDataSaveMonitor::confirmProcessedChanges() {
    const QStringList processed = d->processedChangesStore.allKeys();
    QStringList keys;
    for (const QString& key : processed) {
        if (const auto parts = splitChangeKey(key))
            keys.append(changeKey(parts->first, parts->second));
    }
    {
        // The counters of a whole pass in one trip to the change store, as acknowledgeChange()
        // takes them one by one.
        std::lock_guard lock(d->mutex);
        const QHash<QString, qint64> counters = d->objectChangeStore.values(keys);
        QStringList confirmed;
        QList<QPair<QString, qint64>> lowered;
        for (auto it = counters.begin(); it != counters.end(); ++it) {
            const qint64 counter = it.value();
            if (counter == deletedValue || counter == changedValue)
                confirmed.append(it.key());
            else if (counter < deletedValue)
                lowered.append({it.key(), counter + 1});
            else if (counter > changedValue)
                lowered.append({it.key(), counter - 1});
        }
        d->objectChangeStore.remove(confirmed);
        d->objectChangeStore.set(lowered);
    }
    // Only the keys confirmed here: a key marked meanwhile waits for the next confirmation.
    d->processedChangesStore.remove(processed);
    d->objectChangeStore.saveToDisk();
}

void CoreDataSaveMonitor::acknowledgeChange(const QString& uniqueID, const QString& entityName) {
    const QString key = changeKey(entityName, uniqueID);
    std::lock_guard lock(d->mutex);
    const std::optional<qint64> counter = d->objectChangeStore.value(key);
    if (!counter)
        return;
    if (*counter == deletedValue || *counter == changedValue)
        d->objectChangeStore.remove(key);
    else if (*counter < deletedValue)
        d->objectChangeStore.set(key, *counter + 1);
    else if (*counter > changedValue)
        d->objectChangeStore.set(key, *counter - 1);
}

void CoreDataSaveMonitor::clear() {
    std::lock_guard lock(d->mutex);
    d->collectedNewObjects = false;
    d->objectChangeStore.clear();
    d->processedChangesStore.clear();
}

bool CoreDataSaveMonitor::hasPendingChanges() const {
    std::lock_guard lock(d->mutex);
    return !d->objectChangeStore.isEmpty();
}

std::optional<qint64> CoreDataSaveMonitor::pendingCounter(const QString& changeKey) const {
    std::lock_guard lock(d->mutex);
    return d->objectChangeStore.value(changeKey);
}

qsizetype CoreDataSaveMonitor::pendingChangeCount() const {
    std::lock_guard lock(d->mutex);
    return d->objectChangeStore.allKeys().size();
}

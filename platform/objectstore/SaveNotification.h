#pragma once

#include "platform/objectstore/ObjectID.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <utility>
#include <vector>

class EntityDescription;
class ManagedObject;
class ObjectContext;

// What one save wrote. The object lists hold the saving context's own objects; the rows
// carry identities and values so that other contexts can merge on their own threads.
struct SaveNotification {
    struct Row {
        ObjectID id;
        const EntityDescription* entity = nullptr;
        // Stored properties by index: attributes and to-one primary keys (qint64 or NULL).
        // Every stored property of an inserted or deleted row, the changed ones of an updated
        // one.
        std::vector<std::pair<int, QVariant>> values;
        // The keys an updated object changed. Empty for inserted and deleted rows: their keys
        // are all of the entity's, and a large insert would copy every name once per object.
        QStringList changedKeys;
        // Only cache attributes changed: the row is there for merging, and the object is
        // not in `updatedObjects`.
        bool cacheOnly = false;

        // The value of the stored property `key` among `values`; invalid when it is not there.
        QVariant value(const QString& key) const;
    };

    ObjectContext* context = nullptr;
    // The save's place among the store's saves (ObjectStore::nextSaveSequence).
    quint64 sequence = 0;
    QList<ManagedObject*> insertedObjects;
    QList<ManagedObject*> updatedObjects;
    // The objects deleted one by one; rows deleted all at once (ObjectContext::deleteAllObjects)
    // have none, and only `deleted` names every deleted row.
    QList<ManagedObject*> deletedObjects;
    std::vector<Row> inserted;
    std::vector<Row> updated;
    std::vector<Row> deleted;

    bool isEmpty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
    // Objects inserted, deleted or updated in more than their cache attributes.
    size_t changedObjectCount() const {
        return inserted.size() + deleted.size() + size_t(updatedObjects.size());
    }
};

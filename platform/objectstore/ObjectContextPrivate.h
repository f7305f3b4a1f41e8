#pragma once

// The inside of ObjectContext, shared by its three files: ObjectContext.cpp (objects,
// relationships, threads), ObjectContextFetch.cpp (reading rows into objects) and
// ObjectContextSave.cpp (saving and merging other contexts' saves).

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/PredicateTranslator.h"
#include "platform/objectstore/SaveNotification.h"
#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/StoreStatements.h"

#include <QtCore/QSet>

#include <atomic>
#include <memory>
#include <vector>

class ObjectModel;
class UndoManager;
struct TableDescription;

struct ObjectContext::Private {
    using State = ManagedObject::State;

    Private(ObjectContext* context, std::shared_ptr<ObjectStore> objectStore, const QString& contextName);

    ObjectContext* q;
    std::shared_ptr<ObjectStore> store;
    const ObjectModel* model;
    QString name;
    QThread* thread = nullptr;
    std::unique_ptr<QThread> ownThread;
    QObject* executor = nullptr;
    SqliteConnection connection;
    QString connectionError;
    StoreStatements statements;
    PredicateTranslator translator;

    QHash<quint64, ManagedObject*> registered;
    QSet<ManagedObject*> inserted;
    QSet<ManagedObject*> updated;
    QSet<ManagedObject*> deleted;
    QSet<ManagedObject*> deleting;
    // Every object the context made; they live as long as the context, so that pointers
    // held by callers and undo actions stay valid after a delete.
    std::vector<ManagedObject*> owned;
    std::unique_ptr<UndoManager> undoManager;
    std::atomic<bool> hasChanges{false};
    std::atomic<bool> mergesAutomatically{true};
    bool merging = false;
    int nextToken = 1;
    std::vector<std::pair<int, std::function<void(ObjectContext*)>>> willSave;
    std::vector<std::pair<int, std::function<void(const SaveNotification&)>>> didSave;

    // Objects and their changes (ObjectContext.cpp).
    const TableDescription& table(int index) const;
    ManagedObject* registeredObject(const ObjectID& id) const { return registered.value(id.key(), nullptr); }
    void updateHasChanges() { hasChanges = !inserted.isEmpty() || !updated.isEmpty() || !deleted.isEmpty(); }
    void initObject(ManagedObject* object, const EntityDescription* entity, qint64 pk, State state);
    void adopt(ManagedObject* object);
    void markChanged(ManagedObject* object, int property);
    void clearChanges(ManagedObject* object);
    void notify(ManagedObject* object, int property, const QVariant& oldValue, const QVariant& newValue);
    void registerUndo(std::function<void()> action);
    void addMember(ManagedObject* target, int property, ManagedObject* member, bool mark);
    void removeMember(ManagedObject* target, int property, ManagedObject* member, bool mark);
    bool hasPendingChanges(int tableIndex) const;
    void undelete(ManagedObject* object);

    // Reading (ObjectContextFetch.cpp).
    // An object made from the current row, not yet registered; null for an unknown entity.
    ManagedObject* makeFromRow(const SqliteStatement& row);

    // Merging (ObjectContextSave.cpp).
    enum class Change { inserted, updated, deleted };
    void mergeRow(const SaveNotification::Row& row, Change change);
    // The registered object a to-one value points at, when its inverse set is loaded here.
    ManagedObject* loadedOwner(const PropertyDescription& property, const QVariant& value) const;
    // Brings an object of another context's insert into this one from the saved values.
    ManagedObject* materialize(const SaveNotification::Row& row);

    static bool sameValue(const QVariant& a, const QVariant& b) {
        return a.isValid() == b.isValid() && (!a.isValid() || a == b);
    }
    static QVariant objectValue(ManagedObject* object) {
        return object ? QVariant::fromValue(object) : QVariant();
    }
    static QList<ManagedObject*> sortedByIdentity(const QSet<ManagedObject*>& objects);
};

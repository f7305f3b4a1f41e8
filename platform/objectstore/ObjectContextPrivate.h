#pragma once

// The inside of ObjectContext, shared by its three files: ObjectContext.cpp (objects,
// relationships, threads), ObjectContextFetch.cpp (reading rows into objects) and
// ObjectContextSave.cpp (saving and merging other contexts' saves).

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/PendingObjects.h"
#include "platform/objectstore/PredicateTranslator.h"
#include "platform/objectstore/SaveNotification.h"
#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/StoreStatements.h"
#include "platform/objectstore/UndoManager.h"

#include <QtCore/QSet>

#include <atomic>
#include <memory>
#include <vector>

class ObjectModel;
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
    // Held weakly by every queued block: a block still queued when the context is released
    // on its own thread (a merge of another context's save) finds it gone and does nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    SqliteConnection connection;
    QString connectionError;
    StoreStatements statements;
    PredicateTranslator translator;

    QHash<quint64, ManagedObject*> registered;
    PendingObjects inserted;
    PendingObjects updated;
    PendingObjects deleted;
    QSet<ManagedObject*> deleting;
    // By table: how many stored rows `deleteAllObjects` left for the next save to delete.
    QHash<int, qint64> hiddenRows;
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
    void updateHasChanges() {
        hasChanges = !inserted.isEmpty() || !updated.isEmpty() || !deleted.isEmpty() || !hiddenRows.isEmpty();
    }
    void initObject(ManagedObject* object, const EntityDescription* entity, qint64 pk, State state);
    void adopt(ManagedObject* object);
    // Makes `object` a new insertion of the context under a new key, undone by deleting it.
    void adoptInserted(ManagedObject* object, const EntityDescription* entity);
    // Notes a fetch that could not be run in `error`, when given; answers false.
    static bool fetchFailed(StoreError* error, const QString& message);
    // The object registered under the identity of `object`; when there is none, `object`
    // is adopted and null answered.
    ManagedObject* adoptUnlessRegistered(ManagedObject* object);
    void markChanged(ManagedObject* object, int property);
    void clearChanges(ManagedObject* object);
    void notify(ManagedObject* object, int property, const QVariant& oldValue, const QVariant& newValue);
    // The action is made only when it is registered: most writes register none.
    template <typename Action> void registerUndo(Action&& action) {
        if (undoManager && !merging && undoManager->isUndoRegistrationEnabled())
            undoManager->registerUndo(std::forward<Action>(action));
    }
    void addMember(ManagedObject* target, int property, ManagedObject* member, bool mark);
    void removeMember(ManagedObject* target, int property, ManagedObject* member, bool mark);
    bool hasPendingChanges(int tableIndex) const {
        return inserted.hasTable(tableIndex) || updated.hasTable(tableIndex) || deleted.hasTable(tableIndex);
    }
    // Keeps the lookups of unsaved objects by value current.
    void textChanged(ManagedObject* object, int property, const QVariant& oldValue) {
        inserted.textChanged(object, property, oldValue);
        updated.textChanged(object, property, oldValue);
    }
    void undelete(ManagedObject* object);
    // The undo of a to-one change: sets the former target back, unless it was deleted since.
    void restoreToOne(ManagedObject* object, int property, ManagedObject* target);

    // Reading (ObjectContextFetch.cpp).
    // The rows the request finds, when the store decides them alone: the connection is open,
    // the table has no unsaved changes and the predicate translates exactly. No limit is set.
    std::optional<RowQuery> storeOnlyQuery(const FetchRequest& request, const EntityDescription& entity);
    // The rows the request finds in the store, when the connection is open and the predicate
    // translates exactly, whatever the context's unsaved changes. No limit is set.
    std::optional<RowQuery> storedRowsQuery(const FetchRequest& request, const EntityDescription& entity);
    // The primary keys of the stored targets that the key list picks; none when the store
    // cannot tell them.
    std::optional<QSet<qint64>> listedTargets(const KeyList& keys);
    // An object made from the current row, not yet registered; null for an unknown entity.
    // It can be made in two steps: its values read while the row is at hand, then, rows
    // later, it is settled as a committed object of this context.
    ManagedObject* makeFromRow(const SqliteStatement& row);
    ManagedObject* readFromRow(const SqliteStatement& row);
    void settleRead(ManagedObject* object);
    // Settles and registers objects read in the first step, then wakes them.
    void adoptRead(const std::vector<ManagedObject*>& objects);
    // The unsaved inserted objects of the entity's table, then the updated ones, each by
    // primary key, that the predicate may match: those with the text of an equality the
    // predicate requires, else all of them.
    QList<ManagedObject*> unsavedCandidates(const EntityDescription& entity,
                                            const std::optional<Predicate>& predicate);
    // The registered objects of the rows of a statement over `target`'s table, the rows not
    // registered yet made into objects.
    QList<ManagedObject*> readMembers(SqliteConnection::Use row, const EntityDescription& target);
    // Keeps as the object's to-many `property` those of the stored candidates that still
    // point to it, and the unsaved objects that do.
    QList<ManagedObject*> settleMembers(ManagedObject* object, int property,
                                        const QList<ManagedObject*>& candidates);
    // Registers the objects along the to-one key paths from `objects`, reading those not
    // registered yet with one query per step and table.
    void prefetch(const QList<ManagedObject*>& objects, const QStringList& keyPaths);
    // The objects that the to-one `key` of `objects` names, registered.
    QList<ManagedObject*> prefetchStep(const QList<ManagedObject*>& objects, const QString& key);

    // Saving (ObjectContextSave.cpp).
    struct KeyChange {
        ManagedObject* object;
        qint64 from;
        qint64 to;
    };
    // Inside the write transaction: deletes the rows `hiddenRows` counts, naming each in the
    // notification with its stored values, except those of the objects deleted one by one.
    bool deleteHiddenRows(const QList<ManagedObject*>& deletedObjects, SaveNotification& notification);
    // Inside the write transaction: gives a new key to each inserted object whose key
    // another process stored meanwhile.
    bool claimKeys(const QList<ManagedObject*>& objects, std::vector<KeyChange>& changes);
    void applyKeyChanges(const std::vector<KeyChange>& changes, bool undo);
    // Inside the write transaction: a failure for each to-one key that names no stored
    // row nor an object of this save.
    bool checkReferences(const QList<ManagedObject*>& objects, QList<ValidationFailure>& failures);

    // Merging (ObjectContextSave.cpp).
    enum class Change { inserted, updated, deleted };
    void mergeRow(const SaveNotification::Row& row, Change change, quint64 sequence);
    // The stored values of the row's keys; false when the row is gone.
    bool readStoredValues(const SaveNotification::Row& row, std::vector<std::pair<int, QVariant>>& values);
    // Applies the delete rules of objects deleted elsewhere (by identity key) to this
    // context's unsaved objects, which the deleting context could not see: an unsaved
    // object whose to-one key names one of them is deleted when the inverse relationship
    // cascades, else the key is cleared. No save then stores a key of a row that is gone,
    // nor an object that its owner's deletion takes along.
    void applyDeleteRules(const QHash<quint64, ManagedObject*>& deletedObjects);
    // The registered object a to-one value points at, when its inverse set is loaded here.
    ManagedObject* loadedOwner(const PropertyDescription& property, const QVariant& value) const;
    // Brings an object of another context's insert into this one from the saved values.
    ManagedObject* materialize(const SaveNotification::Row& row, quint64 sequence);

    static bool sameValue(const QVariant& a, const QVariant& b) {
        return a.isValid() == b.isValid() && (!a.isValid() || a == b);
    }
    static QVariant objectValue(ManagedObject* object) {
        return object ? QVariant::fromValue(object) : QVariant();
    }
};

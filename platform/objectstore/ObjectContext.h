#pragma once

#include "platform/objectstore/ObjectID.h"
#include "platform/objectstore/StoreError.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ManagedObject;
class ObjectModel;
class ObjectStore;
class QThread;
class UndoManager;
struct FetchRequest;
struct SaveNotification;

// The stored values of one object, read without making the object.
struct StoredValues {
    QString entityName;
    // In the order of the keys asked for: an attribute as stored, a to-one relationship as
    // its target's primary key; invalid for a key the entity lacks or a relationship not set.
    QList<QVariant> values;
};

// A few stored values of one object, read without making the object: key `i` is the i-th of
// the keys asked for. Numbers and texts, as a sum over many rows wants them.
class StoredRow {
public:
    virtual ~StoredRow() = default;
    virtual const QString& entityName() const = 0;
    // False for a value not set, a relationship not set, a key the entity lacks or a to-many.
    virtual bool has(int key) const = 0;
    // An integer or a boolean, a date in milliseconds since the epoch, a to-one relationship
    // as its target's primary key; 0 when not set. Neither this nor `real` reads a text or
    // data attribute.
    virtual qint64 integer(int key) const = 0;
    // The integer, none when not set: for readers that keep the difference.
    virtual std::optional<qint64> optionalInteger(int key) const {
        return has(key) ? std::optional<qint64>(integer(key)) : std::nullopt;
    }
    // A number; 0 when not set.
    virtual double real(int key) const = 0;
    // A text; empty when not set.
    virtual QString text(int key) const = 0;
};

// A scratch pad of objects on one store, used on one thread: the main thread for the view
// context, a thread of its own for every other one. It keeps an identity map, the inserted,
// updated and deleted objects, and one SQLite connection.
class ObjectContext {
public:
    enum class ConcurrencyType { mainQueue, privateQueue };

    ObjectContext(std::shared_ptr<ObjectStore> store, ConcurrencyType type, const QString& name = {});
    ~ObjectContext();
    ObjectContext(const ObjectContext&) = delete;
    ObjectContext& operator=(const ObjectContext&) = delete;

    const QString& name() const;
    void setName(const QString& name);
    ObjectStore& store() const;
    const ObjectModel& model() const;
    QThread* thread() const;
    bool isOnContextThread() const;

    // Runs the block on the context's thread, later.
    void perform(std::function<void()> block);
    // Runs the block on the context's thread and waits; inline when already there.
    void performAndWait(const std::function<void()>& block);

    // A new object of a concrete entity, with its primary key; null for an unknown or
    // abstract entity.
    ManagedObject* insertObject(const QString& entityName);
    // A new object of a concrete entity holding `values`, the attributes of a stored row by
    // property index (relationships are set afterwards, which keeps the inverse sets
    // current). It is a copy, not a new object: it wakes as a fetched object does, and no
    // observer runs for its values. Null for an unknown or abstract entity.
    ManagedObject* insertCopy(const QString& entityName, std::vector<QVariant> values);
    // Marks the object deleted and applies the delete rules at once.
    void deleteObject(ManagedObject* object);
    // Deletes every object of the tables of these root entities, without reading their
    // stored rows into objects. No relationship of an entity of another table may lead into
    // them, so that no delete rule reaches beyond them. Registered objects are deleted as by
    // `deleteObject`; the stored rows are left out of every read at once and deleted by the
    // next save, whose notification holds them among its deleted rows but not among its
    // deleted objects. It cannot be undone: the undo manager's actions are removed, as they
    // would bring back only a part. False, with nothing deleted, when the tables are not
    // apart that way or the store cannot be read.
    bool deleteAllObjects(const QStringList& rootEntityNames, StoreError* error = nullptr);
    // The context's object for the identity, read from the store when not registered;
    // null when the store has no such row.
    ManagedObject* existingObject(const ObjectID& id);
    // The context's object for the identity when it holds one; null otherwise. Reads nothing.
    ManagedObject* registeredObject(const ObjectID& id) const;

    // Sees the unsaved inserts and values of this context and hides its pending deletes.
    QList<ManagedObject*> fetch(const FetchRequest& request, StoreError* error = nullptr);
    int count(const FetchRequest& request, StoreError* error = nullptr);
    // The values of `keys` of what `fetch` would find (in no particular order), texts and all,
    // for copying rows: the store's rows are not made into objects unless the context's
    // unsaved changes or a predicate the store cannot decide call for them.
    QList<StoredValues> fetchValues(const FetchRequest& request, const QStringList& keys,
                                    StoreError* error = nullptr);
    // Hands `each` the values of `keys` of every object `fetch` would find (in no particular
    // order), for reading a few values of many rows: only those columns are read, and the
    // store's rows are not made into objects unless a predicate the store cannot decide, or
    // a limit on a table with unsaved changes, calls for them. The context's unsaved objects
    // answer for their own rows. False when the store failed.
    bool readRows(const FetchRequest& request, const QStringList& keys,
                  const std::function<void(const StoredRow& row)>& each, StoreError* error = nullptr);

    // Reads the to-many relationship `key` of every owner that has not read it yet, with one
    // statement for all of them rather than one each; owners without it are left alone.
    void prefetchToMany(const QList<ManagedObject*>& owners, const QString& key);
    // The owners whose to-many relationship `key` has at least one member, unsaved changes
    // counted, without reading the members: one statement for all of them when the members'
    // table has no unsaved changes. An owner whose members the store failed to tell is left
    // out.
    QSet<const ManagedObject*> ownersWithMembers(const QList<ManagedObject*>& owners, const QString& key);

    // The objects held in the identity map, on the context's thread: what it keeps in memory.
    qsizetype registeredCount() const;

    // May be asked from any thread.
    bool hasChanges() const;
    // On the context's thread only.
    QList<ManagedObject*> insertedObjects() const;
    QList<ManagedObject*> updatedObjects() const;
    QList<ManagedObject*> deletedObjects() const;

    // Writes every change in one transaction. Nothing changes in memory when it fails.
    bool save(StoreError* error = nullptr);

    UndoManager* undoManager() const;
    void setUndoManager(std::unique_ptr<UndoManager> manager);

    // Saves of other contexts of the store are merged by property: unsaved values of this
    // context win. On by default.
    bool automaticallyMergesChanges() const;
    void setAutomaticallyMergesChanges(bool merges);
    void mergeChanges(const SaveNotification& notification);

    // Called on the context's thread before a save writes (changes may still be made)
    // and after it has written.
    int addWillSaveObserver(std::function<void(ObjectContext* context)> observer);
    int addDidSaveObserver(std::function<void(const SaveNotification& notification)> observer);
    void removeSaveObserver(int token);

private:
    friend class ManagedObject;
    void setAttribute(ManagedObject* object, int property, const QVariant& value);
    ManagedObject* toOne(const ManagedObject* object, int property);
    void setToOne(ManagedObject* object, int property, ManagedObject* target);
    QList<ManagedObject*> toMany(ManagedObject* object, int property);

    struct Private;
    std::unique_ptr<Private> d;
};

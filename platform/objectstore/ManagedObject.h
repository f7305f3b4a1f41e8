#pragma once

#include "platform/objectstore/ObjectID.h"
#include "platform/objectstore/StoreError.h"

#include <QtCore/QBitArray>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVarLengthArray>

#include <functional>
#include <memory>
#include <vector>

class EntityDescription;
class ObjectContext;

// An object's values by property index, held in the object itself for up to a dozen
// properties (a record's): reading a record then allocates for its texts only.
using PropertyValues = QVarLengthArray<QVariant, 12>;

// Gives an entity class its entity name: the class's own name.
#define VELT_ENTITY(ClassName)                                                                               \
public:                                                                                                      \
    static QString entityName() {                                                                            \
        return QStringLiteral(#ClassName);                                                                   \
    }                                                                                                        \
                                                                                                             \
private:

// One object of an entity, owned by the context that made or fetched it, and used on that
// context's thread only. Values are read and written by key or by property index; a setter
// records the change, registers its undo, keeps inverse relationships current and calls
// the key's observers.
class ManagedObject {
public:
    // Called for every write of the key (also one that leaves the value as it was) and for
    // changes merged from other contexts. To-many keys report the members that left in
    // `oldValue` and those that joined in `newValue`, each as an ObjectList.
    using Observer = std::function<void(ManagedObject* object, const QString& key, const QVariant& oldValue,
                                        const QVariant& newValue)>;

    ManagedObject();
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return *m_entity; }
    ObjectContext* context() const { return m_context; }
    ObjectID objectID() const;
    // "x-velt://<store uuid>/<Entity>/p<pk>"
    QString uriRepresentation() const;

    // Attributes as their values (an invalid variant for NULL), to-one relationships as
    // ManagedObject*, to-many relationships as ObjectList.
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    QVariant valueAt(int property) const;
    // The value of an attribute as it is held, without a copy: for readers of many objects.
    const QVariant& attributeAt(int property) const { return m_values[qsizetype(property)]; }
    void setValueAt(int property, const QVariant& value);

    ManagedObject* toOne(const QString& key) const;
    ManagedObject* toOneAt(int property) const;
    void setToOne(const QString& key, ManagedObject* target);
    void setToOneAt(int property, ManagedObject* target);
    // Members of a to-many relationship, loaded on first use and kept current in memory.
    QList<ManagedObject*> toMany(const QString& key) const;
    QList<ManagedObject*> toManyAt(int property) const;

    bool isInserted() const { return m_state == State::inserted; }
    bool isUpdated() const { return m_state == State::committed && m_extras && m_extras->changedCount > 0; }
    bool isDeleted() const { return m_state == State::deleted || m_state == State::gone; }
    bool hasChanges() const { return isInserted() || isUpdated() || m_state == State::deleted; }
    bool isKeyChanged(int property) const;
    QStringList changedKeys() const;

    int addObserver(const QString& key, Observer observer);
    void removeObserver(int token);

    // After insertion into a context.
    virtual void awakeFromInsert();
    // After the object was read from the store.
    virtual void awakeFromFetch();
    // Before the delete rules run.
    virtual void prepareForDeletion();
    // Puts missing or invalid values back into a valid state.
    virtual void checkValuesAndRepair();
    // Checked before each save; the save fails while any failure is answered.
    virtual QList<ValidationFailure> validateForSave();

protected:
    // Called for the same writes as the observers, before them: a class watches its keys
    // here once for all its objects instead of adding an observer to each.
    virtual void keyWritten(int property, const QVariant& oldValue, const QVariant& newValue);

private:
    friend class ObjectContext;
    enum class State : quint8 { committed, inserted, deleted, gone };
    struct ObserverEntry {
        int token;
        int property;
        Observer observer;
    };

    // What few objects need: the changes of an object being edited, loaded to-many sets (most
    // objects are records, which have none) and observers. Made at the first need and
    // dropped when a save leaves it empty, so that a store's worth of read records stays small.
    struct Extras {
        // By property index; empty until the first change.
        QBitArray changed;
        int changedCount = 0;
        std::vector<std::pair<int, QList<ManagedObject*>>> toMany;
        std::vector<ObserverEntry> observers;
    };

    const EntityDescription* m_entity = nullptr;
    ObjectContext* m_context = nullptr;
    qint64 m_pk = 0;
    // The latest save of the store whose state of the row the values may hold: a merged
    // save numbered at most this may be older than them.
    quint64 m_stamp = 0;
    // Attributes and to-one primary keys (qint64), by property index.
    PropertyValues m_values;
    std::unique_ptr<Extras> m_extras;
    // Last, so that a subclass's small first member fills the padding after it.
    State m_state = State::gone;

    Extras& extras();
    const QBitArray& changedBits() const;
    QList<ManagedObject*>* loadedSet(int property) const;
    void setLoadedSet(int property, const QList<ManagedObject*>& members);
};

using ObjectList = QList<ManagedObject*>;

Q_DECLARE_METATYPE(ManagedObject*)

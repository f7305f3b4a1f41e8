#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <map>
#include <vector>

class ManagedObject;

// The objects of one kind of unsaved change (inserted, updated or deleted) by table, in
// identity order (table, then primary key), so that a fetch reads only its own table's
// objects and nothing is sorted again. Equality with a text attribute is answered from an
// index made on first use and kept current, so that a batch that looks up each object it
// changes does not read every unsaved object each time.
class PendingObjects {
public:
    using Table = std::map<qint64, ManagedObject*>;

    // Each does nothing when the object is there already, or is not there.
    void insert(ManagedObject* object);
    void remove(ManagedObject* object);
    void clear();
    bool contains(const ManagedObject* object) const;
    bool isEmpty() const { return m_size == 0; }
    bool hasTable(int table) const;

    // Every object in identity order.
    QList<ManagedObject*> sorted() const;
    // The objects of one table by primary key.
    const Table& objects(int table) const;
    // The objects of `table` whose text attribute at `property` is `value`, by primary key.
    QList<ManagedObject*> withText(int table, int property, const QString& value);
    // To be called after a text attribute of an object of the set changed from `oldValue`.
    void textChanged(ManagedObject* object, int property, const QVariant& oldValue);

private:
    // Objects by text value, for one table and property.
    using TextIndex = QMultiHash<QString, ManagedObject*>;
    static quint64 indexKey(int table, int property) {
        return (quint64(quint32(table)) << 32) | quint32(property);
    }
    // Adds the object to the indexes of its table under its texts, or removes it.
    void updateIndexes(ManagedObject* object, bool add);

    std::vector<Table> m_tables;
    qsizetype m_size = 0;
    QHash<quint64, TextIndex> m_indexes;
};

#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QMetaType>

// The permanent identity of a stored object: its table (one per root entity) and
// primary key. Valid in every context of the same store. An object not yet saved may get
// another key at its first save, when another process on the file took its key first.
struct ObjectID {
    int table = -1;
    qint64 pk = 0;

    bool isValid() const { return table >= 0 && pk > 0; }
    quint64 key() const { return (quint64(quint32(table)) << 48) ^ quint64(pk); }
    friend bool operator==(const ObjectID& a, const ObjectID& b) {
        return a.table == b.table && a.pk == b.pk;
    }
    friend bool operator!=(const ObjectID& a, const ObjectID& b) { return !(a == b); }
};

inline size_t qHash(const ObjectID& id, size_t seed = 0) {
    return qHash(id.key(), seed);
}

Q_DECLARE_METATYPE(ObjectID)

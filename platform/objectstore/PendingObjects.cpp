#include "platform/objectstore/PendingObjects.h"

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ManagedObject.h"

#include <algorithm>

namespace {

// The object's text at the property, when the property is a text attribute of its entity
// and holds a value.
const QVariant* textAt(const ManagedObject* object, int property, QVariant& holder) {
    const auto& properties = object->entity().properties();
    if (size_t(property) >= properties.size() || !properties[size_t(property)].isAttribute() ||
        properties[size_t(property)].type != AttributeType::string)
        return nullptr;
    holder = object->valueAt(property);
    return holder.isValid() ? &holder : nullptr;
}

} // namespace

void PendingObjects::insert(ManagedObject* object) {
    const ObjectID id = object->objectID();
    if (size_t(id.table) >= m_tables.size())
        m_tables.resize(size_t(id.table) + 1);
    const auto [place, added] = m_tables[size_t(id.table)].emplace(id.pk, object);
    Q_ASSERT_X(place->second == object, "PendingObjects::insert", "two objects with one identity");
    if (!added)
        return;
    ++m_size;
    updateIndexes(object, true);
}

void PendingObjects::remove(ManagedObject* object) {
    if (!contains(object))
        return;
    updateIndexes(object, false);
    const ObjectID id = object->objectID();
    m_tables[size_t(id.table)].erase(id.pk);
    --m_size;
}

void PendingObjects::clear() {
    m_tables.clear();
    m_size = 0;
    m_indexes.clear();
}

bool PendingObjects::contains(const ManagedObject* object) const {
    const ObjectID id = object->objectID();
    if (size_t(id.table) >= m_tables.size())
        return false;
    const Table& table = m_tables[size_t(id.table)];
    const auto found = table.find(id.pk);
    return found != table.end() && found->second == object;
}

bool PendingObjects::hasTable(int table) const {
    return size_t(table) < m_tables.size() && !m_tables[size_t(table)].empty();
}

QList<ManagedObject*> PendingObjects::sorted() const {
    QList<ManagedObject*> list;
    list.reserve(m_size);
    for (const Table& table : m_tables) {
        for (const auto& [pk, object] : table)
            list.append(object);
    }
    return list;
}

const PendingObjects::Table& PendingObjects::objects(int table) const {
    static const Table none;
    return size_t(table) < m_tables.size() ? m_tables[size_t(table)] : none;
}

QList<ManagedObject*> PendingObjects::withText(int table, int property, const QString& value) {
    const quint64 key = indexKey(table, property);
    auto index = m_indexes.find(key);
    if (index == m_indexes.end()) {
        index = m_indexes.insert(key, TextIndex());
        QVariant holder;
        for (const auto& [pk, object] : objects(table)) {
            if (const QVariant* text = textAt(object, property, holder))
                index->insert(text->toString(), object);
        }
    }
    QList<ManagedObject*> found = index->values(value);
    std::sort(found.begin(), found.end(), [](const ManagedObject* a, const ManagedObject* b) {
        return a->objectID().pk < b->objectID().pk;
    });
    return found;
}

void PendingObjects::textChanged(ManagedObject* object, int property, const QVariant& oldValue) {
    // The index first: most writes are of keys no lookup asked for.
    const auto index = m_indexes.find(indexKey(object->objectID().table, property));
    if (index == m_indexes.end() || !contains(object))
        return;
    // Also when the object joined the set with the new value already.
    if (oldValue.isValid())
        index->remove(oldValue.toString(), object);
    QVariant holder;
    if (const QVariant* text = textAt(object, property, holder)) {
        index->remove(text->toString(), object);
        index->insert(text->toString(), object);
    }
}

void PendingObjects::updateIndexes(ManagedObject* object, bool add) {
    const int table = object->objectID().table;
    QVariant holder;
    for (auto index = m_indexes.begin(); index != m_indexes.end(); ++index) {
        if (int(index.key() >> 32) != table)
            continue;
        const QVariant* text = textAt(object, int(quint32(index.key())), holder);
        if (text && add)
            index->insert(text->toString(), object);
        else if (text)
            index->remove(text->toString(), object);
    }
}

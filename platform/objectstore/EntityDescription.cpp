#include "platform/objectstore/EntityDescription.h"

#include "platform/objectstore/ManagedObject.h"

#include <atomic>

EntityDescription::EntityDescription(const QString& name, const QString& parentName, Factory factory)
    : m_name(name), m_parentName(parentName), m_factory(std::move(factory)) {
    static std::atomic<quint64> nextSerial{1};
    m_serial = nextSerial++;
}

EntityDescription& EntityDescription::setAbstract(bool isAbstract) {
    m_abstract = isAbstract;
    return *this;
}

EntityDescription& EntityDescription::attribute(const QString& name, AttributeType type) {
    PropertyDescription property;
    property.name = name;
    property.kind = PropertyDescription::Kind::attribute;
    property.type = type;
    m_own.push_back(property);
    return *this;
}

EntityDescription& EntityDescription::cacheAttribute(const QString& name, AttributeType type) {
    attribute(name, type);
    m_own.back().isCache = true;
    return *this;
}

EntityDescription& EntityDescription::toOne(const QString& name, const QString& target,
                                            const QString& inverse, DeleteRule rule) {
    PropertyDescription property;
    property.name = name;
    property.kind = PropertyDescription::Kind::toOne;
    property.type = AttributeType::integer;
    property.targetName = target;
    property.inverseName = inverse;
    property.deleteRule = rule;
    m_own.push_back(property);
    return *this;
}

EntityDescription& EntityDescription::toMany(const QString& name, const QString& target,
                                             const QString& inverse, DeleteRule rule) {
    PropertyDescription property;
    property.name = name;
    property.kind = PropertyDescription::Kind::toMany;
    property.targetName = target;
    property.inverseName = inverse;
    property.deleteRule = rule;
    m_own.push_back(property);
    return *this;
}

EntityDescription& EntityDescription::index(const QStringList& columns) {
    m_indexes.push_back(columns);
    return *this;
}

EntityDescription& EntityDescription::setTableName(const QString& name) {
    m_tableName = name;
    return *this;
}

const EntityDescription* EntityDescription::root() const {
    const EntityDescription* entity = this;
    while (entity->m_parent)
        entity = entity->m_parent;
    return entity;
}

const PropertyDescription* EntityDescription::property(const QString& key) const {
    const int i = indexOf(key);
    return i < 0 ? nullptr : &m_properties[size_t(i)];
}

bool EntityDescription::isKindOf(const EntityDescription& other) const {
    for (const EntityDescription* entity = this; entity; entity = entity->m_parent) {
        if (entity == &other)
            return true;
    }
    return false;
}

ManagedObject* EntityDescription::makeObject() const {
    return m_factory ? m_factory() : new ManagedObject;
}

bool PropertyDescription::goesWithTarget() const {
    return inverse >= 0 && target->properties()[size_t(inverse)].deleteRule == DeleteRule::cascade;
}

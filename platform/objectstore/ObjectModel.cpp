#include "platform/objectstore/ObjectModel.h"

#include <functional>

ObjectModel::ObjectModel(const QString& name, int version) : m_name(name), m_version(version) {}

ObjectModel::~ObjectModel() = default;

EntityDescription& ObjectModel::addEntity(const QString& name, const QString& parent,
                                          EntityDescription::Factory factory) {
    Q_ASSERT(!m_finished && !m_byName.contains(name));
    m_entities.push_back(std::make_unique<EntityDescription>(name, parent, std::move(factory)));
    m_byName.insert(name, m_entities.back().get());
    return *m_entities.back();
}

void ObjectModel::addUpgradeStep(int fromVersion, UpgradeStep step) {
    m_steps[fromVersion] = std::move(step);
}

const EntityDescription* ObjectModel::entity(const QString& name) const {
    return m_byName.value(name, nullptr);
}

bool ObjectModel::fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

bool ObjectModel::finish(QString* error) {
    if (m_finished)
        return true;
    for (auto& entity : m_entities) {
        if (entity->m_parentName.isEmpty())
            continue;
        EntityDescription* parent = m_byName.value(entity->m_parentName, nullptr);
        if (!parent)
            return fail(error, QStringLiteral("unknown parent entity ") + entity->m_parentName);
        entity->m_parent = parent;
        parent->m_subentities.push_back(entity.get());
    }

    // Properties: the parent's first, so that an index means the same key in every sub-entity.
    std::function<void(EntityDescription*)> inherit = [&](EntityDescription* entity) {
        if (entity->m_parent)
            entity->m_properties = entity->m_parent->m_properties;
        for (const PropertyDescription& property : entity->m_own)
            entity->m_properties.push_back(property);
        for (size_t i = 0; i < entity->m_properties.size(); ++i)
            entity->m_index.insert(entity->m_properties[i].name, int(i));
        for (const EntityDescription* sub : entity->m_subentities)
            inherit(const_cast<EntityDescription*>(sub));
    };
    std::function<void(EntityDescription*, QStringList&)> kinds = [&](EntityDescription* entity,
                                                                      QStringList& names) {
        names.append(entity->m_name);
        for (const EntityDescription* sub : entity->m_subentities)
            kinds(const_cast<EntityDescription*>(sub), names);
    };
    for (auto& entity : m_entities) {
        if (!entity->m_parent)
            inherit(entity.get());
        kinds(entity.get(), entity->m_kindNames);
    }

    // One table per root entity with the union of the columns of its sub-entities.
    for (auto& entity : m_entities) {
        if (entity->m_parent)
            continue;
        TableDescription table;
        table.name = entity->m_tableName.isEmpty() ? entity->m_name.toLower() : entity->m_tableName;
        table.root = entity.get();
        m_tables.push_back(table);
    }
    for (size_t t = 0; t < m_tables.size(); ++t) {
        TableDescription& table = m_tables[t];
        std::function<bool(EntityDescription*)> addColumns = [&](EntityDescription* entity) {
            entity->m_table = int(t);
            for (const QStringList& index : entity->m_indexes)
                table.indexes.push_back(index);
            for (PropertyDescription& property : entity->m_properties) {
                if (property.isToMany())
                    continue;
                const bool foreignKey = property.isToOne();
                int column = -1;
                for (size_t c = 0; c < table.columns.size(); ++c) {
                    if (table.columns[c].name == property.name)
                        column = int(c);
                }
                if (column < 0) {
                    table.columns.push_back({property.name, property.type, foreignKey});
                    column = int(table.columns.size()) - 1;
                } else if (table.columns[size_t(column)].foreignKey != foreignKey ||
                           table.columns[size_t(column)].type != property.type) {
                    return false;
                }
                property.column = column;
            }
            for (const EntityDescription* sub : entity->m_subentities) {
                if (!addColumns(const_cast<EntityDescription*>(sub)))
                    return false;
            }
            return true;
        };
        if (!addColumns(const_cast<EntityDescription*>(table.root)))
            return fail(error, QStringLiteral("conflicting columns in table ") + table.name);
    }

    // Relationship targets and inverses.
    for (auto& entity : m_entities) {
        for (PropertyDescription& property : entity->m_properties) {
            if (property.isAttribute())
                continue;
            EntityDescription* target = m_byName.value(property.targetName, nullptr);
            if (!target)
                return fail(error, QStringLiteral("unknown target ") + property.targetName);
            property.target = target;
            if (property.inverseName.isEmpty()) {
                if (property.isToMany())
                    return fail(error, QStringLiteral("to-many without inverse: ") + property.name);
                continue;
            }
            const int inverse = target->indexOf(property.inverseName);
            if (inverse < 0)
                return fail(error, QStringLiteral("unknown inverse ") + property.inverseName);
            const PropertyDescription& other = target->m_properties[size_t(inverse)];
            if (other.kind == property.kind || other.isAttribute())
                return fail(error, QStringLiteral("inverse of ") + property.name +
                                       QStringLiteral(" must be of the other cardinality"));
            property.inverse = inverse;
        }
    }
    m_finished = true;
    return true;
}

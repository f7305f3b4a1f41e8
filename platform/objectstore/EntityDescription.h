#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

class EntityDescription;
class ManagedObject;

// Every attribute is optional: a missing value is NULL, never 0, false or "".
enum class AttributeType { string, integer, real, boolean, date, binary };

enum class DeleteRule { nullify, cascade };

struct PropertyDescription {
    enum class Kind { attribute, toOne, toMany };

    QString name;
    Kind kind = Kind::attribute;
    AttributeType type = AttributeType::string;
    QString targetName;
    QString inverseName;
    DeleteRule deleteRule = DeleteRule::nullify;
    // A derived value kept for speed: writing it registers no undo, and a save that wrote
    // nothing else of an object does not count that object as changed.
    bool isCache = false;

    // Filled in when the model is finished.
    const EntityDescription* target = nullptr;
    int inverse = -1; // property index of the inverse on the target
    int column = -1;  // index in the table's columns; -1 for to-many relationships

    bool isAttribute() const { return kind == Kind::attribute; }
    bool isToOne() const { return kind == Kind::toOne; }
    bool isToMany() const { return kind == Kind::toMany; }
    // Of a to-one relationship: whether a deletion of its target takes the object along (the
    // inverse on the target cascades).
    bool goesWithTarget() const;
};

// One entity of an object model. Built through ObjectModel::addEntity and the builder
// calls below; read-only once the model is finished.
class EntityDescription {
public:
    using Factory = std::function<ManagedObject*()>;

    EntityDescription(const QString& name, const QString& parentName, Factory factory);

    EntityDescription& setAbstract(bool isAbstract);
    EntityDescription& attribute(const QString& name, AttributeType type);
    EntityDescription& cacheAttribute(const QString& name, AttributeType type);
    EntityDescription& toOne(const QString& name, const QString& target, const QString& inverse,
                             DeleteRule rule = DeleteRule::nullify);
    // Every to-many relationship has a to-one inverse, which holds the stored key.
    EntityDescription& toMany(const QString& name, const QString& target, const QString& inverse,
                              DeleteRule rule = DeleteRule::nullify);
    // An index over columns of this entity's table.
    EntityDescription& index(const QStringList& columns);
    // The table of a root entity; its name in lower case when not given.
    EntityDescription& setTableName(const QString& name);

    const QString& name() const { return m_name; }
    const EntityDescription* parent() const { return m_parent; }
    const EntityDescription* root() const;
    bool isAbstract() const { return m_abstract; }
    // Inherited properties first, in the parent's order, then the entity's own.
    const std::vector<PropertyDescription>& properties() const { return m_properties; }
    int indexOf(const QString& key) const { return m_index.value(key, -1); }
    const PropertyDescription* property(const QString& key) const;
    bool isKindOf(const EntityDescription& other) const;
    // This entity's name and the names of every entity below it.
    const QStringList& kindNames() const { return m_kindNames; }
    const std::vector<const EntityDescription*>& subentities() const { return m_subentities; }
    int table() const { return m_table; }
    // A number no other entity of the process has, also once this one is gone: the key of
    // what is derived from the entity and kept beyond its model.
    quint64 serial() const { return m_serial; }

    ManagedObject* makeObject() const;

private:
    friend class ObjectModel;

    QString m_name;
    QString m_parentName;
    Factory m_factory;
    bool m_abstract = false;
    QString m_tableName;
    std::vector<PropertyDescription> m_own;
    std::vector<QStringList> m_indexes;

    const EntityDescription* m_parent = nullptr;
    std::vector<const EntityDescription*> m_subentities;
    std::vector<PropertyDescription> m_properties;
    QHash<QString, int> m_index;
    QStringList m_kindNames;
    int m_table = -1;
    quint64 m_serial;
};

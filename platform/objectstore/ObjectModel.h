#pragma once

#include "platform/objectstore/EntityDescription.h"

#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class StoreMigration;

// One table per root entity: every entity below the root shares it and an "entity"
// column says which kind a row is.
struct TableDescription {
    struct Column {
        QString name;
        AttributeType type = AttributeType::integer;
        bool foreignKey = false;
    };

    QString name;
    const EntityDescription* root = nullptr;
    std::vector<Column> columns;
    std::vector<QStringList> indexes;
};

// The entities of one version of the stored data, with the steps that bring a store of
// an earlier version up to this one.
class ObjectModel {
public:
    // Runs inside the upgrade transaction, after the new tables and columns were added.
    using UpgradeStep = std::function<bool(StoreMigration& migration)>;

    ObjectModel(const QString& name, int version);
    ~ObjectModel();
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;

    EntityDescription& addEntity(const QString& name, const QString& parent = {},
                                 EntityDescription::Factory factory = {});
    // The entity named after the class (T::entityName()), made as a T.
    template <typename T> EntityDescription& addEntity(const QString& parent = {}) {
        return addEntity(T::entityName(), parent, [] { return new T; });
    }
    // The step that turns a store of `fromVersion` into one of the next version.
    void addUpgradeStep(int fromVersion, UpgradeStep step);

    // Resolves parents, inverses and tables; the model is read-only afterwards.
    bool finish(QString* error = nullptr);
    bool isFinished() const { return m_finished; }

    const QString& name() const { return m_name; }
    int version() const { return m_version; }
    const EntityDescription* entity(const QString& name) const;
    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return m_entities; }
    const std::vector<TableDescription>& tables() const { return m_tables; }
    const std::map<int, UpgradeStep>& upgradeSteps() const { return m_steps; }

private:
    bool fail(QString* error, const QString& message);

    QString m_name;
    int m_version;
    bool m_finished = false;
    std::vector<std::unique_ptr<EntityDescription>> m_entities;
    QHash<QString, EntityDescription*> m_byName;
    std::vector<TableDescription> m_tables;
    std::map<int, UpgradeStep> m_steps;
};

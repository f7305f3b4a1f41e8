#include "objectstore/TestModel.h"

#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/StoreMigration.h"

namespace TestModel {

std::shared_ptr<ObjectModel> makeModel(int version, bool upgrade) {
    auto model = std::make_shared<ObjectModel>(QStringLiteral("Test_") + QString::number(version), version);
    model->addEntity<Node>()
        .setAbstract(true)
        .attribute(QStringLiteral("uniqueID"), AttributeType::string)
        .attribute(QStringLiteral("name"), AttributeType::string)
        .attribute(QStringLiteral("count"), AttributeType::integer)
        .attribute(QStringLiteral("amount"), AttributeType::real)
        .attribute(QStringLiteral("flag"), AttributeType::boolean)
        .attribute(QStringLiteral("due"), AttributeType::date)
        .attribute(QStringLiteral("data"), AttributeType::binary)
        .attribute(QStringLiteral("flags"), AttributeType::integer)
        .cacheAttribute(QStringLiteral("cache"), AttributeType::binary)
        .setTableName(QStringLiteral("adata"));
    auto& group = model->addEntity<Group>(QStringLiteral("Node"))
                      .toMany(QStringLiteral("projects"), QStringLiteral("Project"), QStringLiteral("group"));
    if (version >= 2)
        group.attribute(QStringLiteral("colour"), AttributeType::integer);
    model->addEntity<Project>(QStringLiteral("Node"))
        .toOne(QStringLiteral("group"), QStringLiteral("Group"), QStringLiteral("projects"))
        .toMany(QStringLiteral("tasks"), QStringLiteral("Task"), QStringLiteral("project"),
                DeleteRule::cascade);
    model->addEntity<Task>(QStringLiteral("Node"))
        .setAbstract(true)
        .toOne(QStringLiteral("project"), QStringLiteral("Project"), QStringLiteral("tasks"))
        .toOne(QStringLiteral("parent"), QStringLiteral("Task"), QStringLiteral("subtasks"))
        .toMany(QStringLiteral("subtasks"), QStringLiteral("Task"), QStringLiteral("parent"),
                DeleteRule::cascade)
        .toMany(QStringLiteral("entries"), QStringLiteral("Entry"), QStringLiteral("task"),
                DeleteRule::cascade);
    model->addEntity<TimedTask>(QStringLiteral("Task"))
        .attribute(QStringLiteral("rate"), AttributeType::real);
    model->addEntity<FixedTask>(QStringLiteral("Task"))
        .attribute(QStringLiteral("fixedRate"), AttributeType::real);
    model->addEntity<Entry>()
        .setAbstract(true)
        .attribute(QStringLiteral("uniqueID"), AttributeType::string)
        .attribute(QStringLiteral("start"), AttributeType::date)
        .attribute(QStringLiteral("end"), AttributeType::date)
        .attribute(QStringLiteral("note"), AttributeType::string)
        .attribute(QStringLiteral("userID"), AttributeType::string)
        .toOne(QStringLiteral("task"), QStringLiteral("Task"), QStringLiteral("entries"))
        .index({QStringLiteral("start")})
        .index({QStringLiteral("userID"), QStringLiteral("end")})
        .setTableName(QStringLiteral("record"));
    model->addEntity<TimedEntry>(QStringLiteral("Entry"));
    model->addEntity<BreakEntry>(QStringLiteral("Entry"));
    if (version >= 2 && upgrade) {
        model->addUpgradeStep(1, [](StoreMigration& migration) {
            return migration.execute(QStringLiteral("UPDATE adata SET colour = count * ? WHERE entity = ?"),
                                     {100, QStringLiteral("Group")});
        });
    }
    return model;
}

Fixture::Fixture(std::shared_ptr<ObjectModel> model) {
    StoreError error;
    store = ObjectStore::open(storePath(), std::move(model), &error);
    if (store)
        view = newContext(ObjectContext::ConcurrencyType::mainQueue);
}

QString Fixture::storePath() const {
    return folder.filePath(QStringLiteral("Test.data"));
}

std::unique_ptr<ObjectContext> Fixture::newContext(ObjectContext::ConcurrencyType type) const {
    return std::make_unique<ObjectContext>(store, type);
}

ManagedObject* insert(ObjectContext& context, const QString& entity, const QString& name) {
    ManagedObject* object = context.insertObject(entity);
    object->setValue(QStringLiteral("name"), name);
    return object;
}

bool refuseNewRows(const QString& storePath, const QString& table) {
    SqliteConnection connection;
    return connection.open(storePath, false) &&
           connection.execute(QStringLiteral("CREATE TRIGGER refuse_") + table +
                              QStringLiteral(" BEFORE INSERT ON ") + table +
                              QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
}

bool acceptNewRows(const QString& storePath, const QString& table) {
    SqliteConnection connection;
    return connection.open(storePath, false) &&
           connection.execute(QStringLiteral("DROP TRIGGER refuse_") + table);
}

} // namespace TestModel

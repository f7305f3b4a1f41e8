#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

class ATaskRecord;
class ManagedObject;
class World;

enum class ScriptClass { application, category, project, task, subtask, record };

// One object of the scripting tree: what it stands for and where it lives on the bus.
struct ScriptObject {
    ScriptClass kind = ScriptClass::application;
    ManagedObject* entity = nullptr;
    QString path;
};

// The outcome of a change: empty `error` when it was made.
struct ScriptResult {
    QString error;
    std::optional<ScriptObject> object;

    bool ok() const { return error.isEmpty(); }
    static ScriptResult failure(const QString& error) { return {error, std::nullopt}; }
};

// The program's data as a tree for scripts: categories and projects below the application,
// tasks in projects, sub-tasks in timed tasks, records in tasks and sub-tasks. Nothing is
// kept between calls: every path is resolved and every list rebuilt from the data model,
// so a path names the same object for as long as it exists. Values travel as bus types:
// dates as ISO 8601 text (empty for none), numbers as doubles, counts as integers.
class ScriptingObjects {
public:
    explicit ScriptingObjects(World& world);

    static QString rootPath() { return QStringLiteral("/example/velt/Velt3/Scripting"); }
    static QString interfaceName(ScriptClass kind);
    static QString containerInterface() { return QStringLiteral("example.velt.Velt3.Scripting.Container"); }
    static QStringList elementKeys(ScriptClass kind);
    // (key, bus signature, writable) of each property, in the order they are listed.
    struct Property {
        QString key;
        QString signature;
        bool writable = false;
    };
    static QList<Property> propertyList(ScriptClass kind);
    // Where a record lives in the tree: below its sub-task or item, inside the task above;
    // none when a link on the way is missing.
    static std::optional<QString> recordPath(const ATaskRecord& record);

    // None when the path is broken or names no live object where it says.
    std::optional<ScriptObject> resolve(const QString& path) const;
    QList<ScriptObject> elements(const ScriptObject& container, const QString& key) const;
    std::optional<QVariant> property(const ScriptObject& object, const QString& key) const;
    QVariantMap properties(const ScriptObject& object) const;

    // Checks the value's type and the user's rights before anything changes.
    ScriptResult setProperty(const ScriptObject& object, const QString& key, const QVariant& value);
    ScriptResult make(const ScriptObject& container, const QString& key, const QVariantMap& properties);
    ScriptResult remove(const ScriptObject& container, const QString& key, int index);

private:
    // Hands each element of `container` under `key` to `visit`, in list order, until it
    // answers false: a path finds its object without the paths of all its siblings.
    void forEachElement(const ScriptObject& container, const QString& key,
                        const std::function<bool(ScriptClass, ManagedObject*)>& visit) const;
    QString checkValue(ScriptClass kind, const QString& key, const QVariant& value) const;
    void write(const ScriptObject& object, const QString& key, const QVariant& value);
    void changed();

    World& m_world;
};

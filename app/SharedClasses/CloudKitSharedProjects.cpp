#include "app/SharedClasses/CloudKitSharedProjects.h"

#include "app/SharedClasses/SharedRecordJSON.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using namespace SharedRecordJSON;

namespace {

// A list of which every item must decode.
template <typename T>
std::optional<QList<T>> readList(Reader& read, const char* key, const JSONDecoder& decoder, QString* error) {
    const QJsonValue list = read.value(key);
    if (!list.isArray())
        read.fail(QStringLiteral("typeMismatch: ") + QLatin1String(key));
    if (read.failed())
        return std::nullopt;
    QList<T> items;
    for (const QJsonValue& item : list.toArray()) {
        std::optional<T> decoded = T::fromJson(item, decoder, error);
        if (!decoded)
            return std::nullopt;
        items.append(std::move(*decoded));
    }
    return items;
}

template <typename T> QJsonArray writeList(const QList<T>& items, const JSONEncoder& encoder) {
    QJsonArray list;
    for (const T& item : items)
        list.append(item.toJson(encoder));
    return list;
}

} // namespace

std::optional<CloudKitSharedProjects::Task>
CloudKitSharedProjects::Task::fromJson(const QJsonValue& json, const JSONDecoder&, QString* error) {
    Reader read(json, error);
    Task task;
    task.uniqueID = read.text("uniqueID");
    task.name = read.text("name");
    task.color = read.unsignedInteger("color");
    task.isTimed = read.boolean("isTimed");
    task.isRecent = read.boolean("isRecent");
    if (read.failed())
        return std::nullopt;
    return task;
}

QJsonValue CloudKitSharedProjects::Task::toJson(const JSONEncoder&) const {
    return QJsonObject{{QStringLiteral("uniqueID"), uniqueID},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("color"), qint64(color)},
                       {QStringLiteral("isTimed"), isTimed},
                       {QStringLiteral("isRecent"), isRecent}};
}

std::optional<CloudKitSharedProjects::Project>
CloudKitSharedProjects::Project::fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                          QString* error) {
    Reader read(json, error);
    Project project;
    project.uniqueID = read.text("uniqueID");
    project.name = read.text("name");
    project.color = read.unsignedInteger("color");
    if (!read.isAbsent("categoryName"))
        project.categoryName = read.text("categoryName");
    std::optional<QList<Task>> tasks = readList<Task>(read, "tasks", decoder, error);
    if (!tasks)
        return std::nullopt;
    project.tasks = std::move(*tasks);
    return project;
}

QJsonValue CloudKitSharedProjects::Project::toJson(const JSONEncoder& encoder) const {
    QJsonObject object{{QStringLiteral("uniqueID"), uniqueID},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("tasks"), writeList(tasks, encoder)},
                       {QStringLiteral("color"), qint64(color)}};
    if (categoryName)
        object.insert(QStringLiteral("categoryName"), *categoryName);
    return object;
}

std::optional<CloudKitSharedProjects>
CloudKitSharedProjects::fromJson(const QJsonValue& json, const JSONDecoder& decoder, QString* error) {
    Reader read(json, error);
    std::optional<QList<Project>> projects = readList<Project>(read, "projects", decoder, error);
    if (!projects)
        return std::nullopt;
    return CloudKitSharedProjects{std::move(*projects)};
}

QJsonValue CloudKitSharedProjects::toJson(const JSONEncoder& encoder) const {
    return QJsonObject{{QStringLiteral("projects"), writeList(projects, encoder)}};
}

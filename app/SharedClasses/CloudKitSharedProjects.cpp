#include "app/SharedClasses/CloudKitSharedProjects.h"

#include "app/SharedClasses/SharedRecordJSON.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <utility>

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

// JSON text as Qt's compact writer makes it: the short escapes, other control characters
// and unpaired surrogates as \u with lowercase digits, everything else as UTF-8.
class CompactJson {
public:
    explicit CompactJson(QByteArray& out) : m_out(out) {}

    // An object or a list; its members follow, each after a comma but the first.
    void open(char bracket) {
        m_out.append(bracket);
        m_first = true;
    }
    void close(char bracket) {
        m_out.append(bracket);
        m_first = false;
    }
    // A list's next item.
    void item() {
        if (!m_first)
            m_out.append(',');
        m_first = false;
    }
    void member(const char* key) {
        item();
        m_out.append('"').append(key).append("\":");
    }
    void member(const char* key, const QString& value) {
        member(key);
        text(value);
    }
    void member(const char* key, quint32 value) {
        member(key);
        m_out.append(QByteArray::number(value));
    }
    void member(const char* key, bool value) {
        member(key);
        m_out.append(value ? "true" : "false");
    }

private:
    void text(const QString& value) {
        m_out.append('"');
        const char16_t* at = reinterpret_cast<const char16_t*>(value.constData());
        const char16_t* const end = at + value.size();
        while (at != end) {
            const char16_t u = *at++;
            if (u < 0x80) {
                ascii(u);
            } else if (u < 0x800) {
                m_out.append(char(0xc0 | (u >> 6))).append(char(0x80 | (u & 0x3f)));
            } else if (!QChar::isSurrogate(u)) {
                m_out.append(char(0xe0 | (u >> 12)))
                    .append(char(0x80 | ((u >> 6) & 0x3f)))
                    .append(char(0x80 | (u & 0x3f)));
            } else if (QChar::isHighSurrogate(u) && at != end && QChar::isLowSurrogate(*at)) {
                const char32_t c = QChar::surrogateToUcs4(u, *at++);
                m_out.append(char(0xf0 | (c >> 18)))
                    .append(char(0x80 | ((c >> 12) & 0x3f)))
                    .append(char(0x80 | ((c >> 6) & 0x3f)))
                    .append(char(0x80 | (c & 0x3f)));
            } else {
                escaped(u);
            }
        }
        m_out.append('"');
    }
    void ascii(char16_t u) {
        if (u >= 0x20 && u != '"' && u != '\\') {
            m_out.append(char(u));
            return;
        }
        static constexpr std::pair<char16_t, char> shortEscapes[] = {
            {'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};
        for (const auto& [character, letter] : shortEscapes) {
            if (u == character) {
                m_out.append('\\').append(letter);
                return;
            }
        }
        escaped(u);
    }
    void escaped(char16_t u) {
        static constexpr char digits[] = "0123456789abcdef";
        m_out.append("\\u")
            .append(digits[(u >> 12) & 0xf])
            .append(digits[(u >> 8) & 0xf])
            .append(digits[(u >> 4) & 0xf])
            .append(digits[u & 0xf]);
    }

    QByteArray& m_out;
    bool m_first = true;
};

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

QByteArray CloudKitSharedProjects::compactJson() const {
    QByteArray out;
    qsizetype tasks = 0;
    for (const Project& project : projects)
        tasks += project.tasks.size();
    // About a task's length with a short name.
    out.reserve(64 + (projects.size() + tasks) * 128);
    CompactJson json(out);
    // The keys in the order Qt's objects keep them: sorted.
    json.open('{');
    json.member("projects");
    json.open('[');
    for (const Project& project : projects) {
        json.item();
        json.open('{');
        if (project.categoryName)
            json.member("categoryName", *project.categoryName);
        json.member("color", project.color);
        json.member("name", project.name);
        json.member("tasks");
        json.open('[');
        for (const Task& task : project.tasks) {
            json.item();
            json.open('{');
            json.member("color", task.color);
            json.member("isRecent", task.isRecent);
            json.member("isTimed", task.isTimed);
            json.member("name", task.name);
            json.member("uniqueID", task.uniqueID);
            json.close('}');
        }
        json.close(']');
        json.member("uniqueID", project.uniqueID);
        json.close('}');
    }
    json.close(']');
    json.close('}');
    return out;
}

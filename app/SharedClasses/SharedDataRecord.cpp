#include "app/SharedClasses/SharedDataRecord.h"

#include <QtCore/QJsonArray>

#include <algorithm>
#include <tuple>

namespace {

const QString kPendingTimers = QStringLiteral("pendingTimers");
const QString kTimers = QStringLiteral("timers");
const QString kWorkingTimes = QStringLiteral("workingTimes");
const QString kProjects = QStringLiteral("projects");
const QString kWidgetData = QStringLiteral("sharedWidgetData");
const QString kLastTrackedTasks = QStringLiteral("lastTrackedTasks");

// The recent tasks as a JSON array of texts.
struct TaskIdentifiers {
    QStringList identifiers;

    static std::optional<TaskIdentifiers> fromJson(const QJsonValue& json, const JSONDecoder&,
                                                   QString* error) {
        TaskIdentifiers result;
        const QJsonArray list = json.toArray();
        for (const QJsonValue& item : list) {
            if (!item.isString())
                break;
            result.identifiers.append(item.toString());
        }
        if (!json.isArray() || result.identifiers.size() != list.size()) {
            if (error)
                *error = QStringLiteral("typeMismatch: expected an array of strings");
            return std::nullopt;
        }
        return result;
    }
    QJsonValue toJson(const JSONEncoder&) const { return QJsonArray::fromStringList(identifiers); }
};

template <typename T> QByteArray encodedPart(const std::optional<T>& part) {
    return JSONHelper::encode(part).value_or(QByteArray());
}

QByteArray encodedPart(const std::optional<CloudKitSharedProjects>& projects) {
    return projects ? projects->compactJson() : QByteArray();
}

// Field by field, as the JSON holds them. The widget's projects have no equality of their
// own: a change of projects alone is no reason to save the record.
bool same(const CloudKitSharedProjects::Task& a, const CloudKitSharedProjects::Task& b) {
    return std::tie(a.uniqueID, a.name, a.color, a.isTimed, a.isRecent) ==
           std::tie(b.uniqueID, b.name, b.color, b.isTimed, b.isRecent);
}

template <typename T> bool sameLists(const QList<T>& a, const QList<T>& b);

bool same(const CloudKitSharedProjects::Project& a, const CloudKitSharedProjects::Project& b) {
    return std::tie(a.uniqueID, a.name, a.color, a.categoryName) ==
               std::tie(b.uniqueID, b.name, b.color, b.categoryName) &&
           sameLists(a.tasks, b.tasks);
}

template <typename T> bool sameLists(const QList<T>& a, const QList<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const T& x, const T& y) { return same(x, y); });
}

template <typename T> bool bothAbsentOrEqual(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

} // namespace

bool operator==(const SharedDataRecord& a, const SharedDataRecord& b) {
    return bothAbsentOrEqual(a.activeTimers, b.activeTimers) &&
           bothAbsentOrEqual(a.workingTimes, b.workingTimes) && bothAbsentOrEqual(a.widgetData, b.widgetData);
}

void SharedDataRecord::setField(const QString& key, const QVariant& data) {
    const QByteArray bytes = data.typeId() == QMetaType::QByteArray ? data.toByteArray() : QByteArray();
    if (key == kPendingTimers)
        pendingSyncTimers = JSONHelper::decode<CloudKitSharedTimers>(bytes);
    else if (key == kTimers)
        activeTimers = JSONHelper::decode<CloudKitSharedTimers>(bytes);
    else if (key == kWorkingTimes)
        workingTimes = JSONHelper::decode<CloudKitSharedWorkingTimes>(bytes);
    else if (key == kProjects)
        projects = JSONHelper::decode<CloudKitSharedProjects>(bytes);
    else if (key == kWidgetData)
        widgetData = JSONHelper::decode<CloudKitSharedWidgetData>(bytes);
    else if (key == kLastTrackedTasks)
        lastTrackedTasks = JSONHelper::decode<TaskIdentifiers>(bytes).value_or(TaskIdentifiers{}).identifiers;
}

QMap<QString, QByteArray> SharedDataRecord::cloudKitFields(SharedProjectsEncoding* projectsEncoding) const {
    return {
        {kPendingTimers, encodedPart(pendingSyncTimers)},
        {kTimers, encodedPart(activeTimers)},
        {kWorkingTimes, encodedPart(workingTimes)},
        {kProjects, projectsEncoding ? projectsEncoding->encoded(projects) : encodedPart(projects)},
        {kWidgetData, encodedPart(widgetData)},
        {kLastTrackedTasks, encodedPart(std::optional<TaskIdentifiers>(TaskIdentifiers{lastTrackedTasks}))}};
}

QByteArray SharedProjectsEncoding::encoded(const std::optional<CloudKitSharedProjects>& projects) {
    const bool unchanged = m_encoded && m_projects.has_value() == projects.has_value() &&
                           (!projects || sameLists(m_projects->projects, projects->projects));
    if (!unchanged) {
        m_bytes = encodedPart(projects);
        m_projects = projects;
        m_encoded = true;
    }
    return m_bytes;
}

SharedDataRecord SharedDataRecord::fromFields(const QVariantMap& fields) {
    SharedDataRecord record;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.setField(it.key(), it.value());
    return record;
}

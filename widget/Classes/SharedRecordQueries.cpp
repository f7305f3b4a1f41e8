#include "widget/Classes/SharedRecordQueries.h"

#include "Plinth/Date.h"
#include "Plinth/Logger.h"

#include <QtCore/QJsonArray>

namespace SharedRecordQueries {

const CloudKitSharedProjects::Project* projectHolding(const SharedDataRecord& record, const QString& taskID) {
    if (!record.projects)
        return nullptr;
    for (const auto& project : record.projects->projects)
        for (const auto& task : project.tasks)
            if (task.uniqueID == taskID)
                return &project;
    return nullptr;
}

std::optional<std::pair<QString, QString>> projectAndTaskName(const SharedDataRecord& record,
                                                              const QString& taskID) {
    const auto* project = projectHolding(record, taskID);
    if (!project)
        return std::nullopt;
    for (const auto& task : project->tasks)
        if (task.uniqueID == taskID)
            return std::make_pair(project->name, task.name);
    return std::nullopt;
}

std::optional<quint32> projectColor(const SharedDataRecord& record, const QString& taskID) {
    const auto* project = projectHolding(record, taskID);
    return project ? std::optional<quint32>(project->color) : std::nullopt;
}

double trackedTimeToday(const SharedDataRecord& record, const QDateTime& now) {
    if (!record.workingTimes)
        return 0;
    return Date::isSameDayDate(now, record.workingTimes->dateStamp) ? record.workingTimes->today : 0;
}

std::optional<SharedDataRecord> decodeWhole(const QVariantMap& fields) {
    const SharedDataRecord record = SharedDataRecord::fromFields(fields);
    auto present = [&fields](const char* key) {
        const QVariant value = fields.value(QLatin1String(key));
        return value.isValid() && !(value.typeId() == QMetaType::QByteArray && value.toByteArray().isEmpty());
    };
    const bool partLost =
        (present("pendingTimers") && !record.pendingSyncTimers) ||
        (present("timers") && !record.activeTimers) || (present("workingTimes") && !record.workingTimes) ||
        (present("projects") && !record.projects) || (present("sharedWidgetData") && !record.widgetData);
    bool tasksLost = false;
    if (present("lastTrackedTasks")) {
        const auto json = JSONHelper::parse(fields.value(QStringLiteral("lastTrackedTasks")).toByteArray());
        tasksLost = !json || !json->isArray() || json->toArray().size() != record.lastTrackedTasks.size();
    }
    if (partLost || tasksLost) {
        Logger::log(QStringLiteral("The shared record does not decode; showing the placeholder"), __FILE__,
                    __func__, __LINE__, false);
        return std::nullopt;
    }
    return record;
}

} // namespace SharedRecordQueries

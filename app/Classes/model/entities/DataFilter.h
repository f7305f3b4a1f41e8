#pragma once

#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/settings/AdminViewMode.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

// Which projects count: all, the open ones, or the archived (completed) ones.
enum class ProjectState : int {
    all = 0,
    active = 1,
    archive = 2,
};

// The kind of task (or record) a query or a creation works on.
enum class TaskType : int {
    all = 0,
    timed = 1,
    mileage = 2,
    fixedRate = 3,
};

// The task and the record entity a query of the kind fetches: "ATask" and "ATaskRecord"
// for every kind.
inline QString taskEntityName(TaskType type) {
    constexpr const char* names[] = {"ATask", "TimedTask", "MileageTask", "FixedRateTask"};
    return QLatin1String(names[int(type)]);
}

inline QString recordEntityName(TaskType type) {
    return taskEntityName(type) + QStringLiteral("Record");
}

// Both ends count.
struct DateRange {
    QDateTime from;
    QDateTime to;

    bool operator==(const DateRange& other) const = default;
};

// What every query of the data model and the outline takes.
struct DataFilter {
    QString searchTerm;
    AdminViewMode adminViewMode = AdminViewMode::all;
    ProjectState projectState = ProjectState::all;
    TaskType taskType = TaskType::all;
    std::optional<SourceType> sourceType;
    bool hideCompletedTasks = false;
    std::optional<DateRange> dateRange;

    // Nothing restricted.
    static const DataFilter& unfiltered() {
        static const DataFilter filter;
        return filter;
    }
};

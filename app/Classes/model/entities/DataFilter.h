#pragma once

#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/shell/AdminViewMode.h"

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

// The task entity a query of the kind fetches: "ATask" for every kind.
inline QString taskEntityName(TaskType type) {
    switch (type) {
    case TaskType::timed:
        return QStringLiteral("TimedTask");
    case TaskType::mileage:
        return QStringLiteral("MileageTask");
    case TaskType::fixedRate:
        return QStringLiteral("FixedRateTask");
    case TaskType::all:
        break;
    }
    return QStringLiteral("ATask");
}

// The record entity of the kind: "ATaskRecord" for every kind.
inline QString recordEntityName(TaskType type) {
    switch (type) {
    case TaskType::timed:
        return QStringLiteral("TimedTaskRecord");
    case TaskType::mileage:
        return QStringLiteral("MileageTaskRecord");
    case TaskType::fixedRate:
        return QStringLiteral("FixedRateTaskRecord");
    case TaskType::all:
        break;
    }
    return QStringLiteral("ATaskRecord");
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

#pragma once

#include "app/Classes/model/entities/NonWorkingRecordCache.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class DataModel;
struct RecordsFilter;
struct StatisticsSnapshot;

// What the charts read of a record's task, its parent task, project and category, taken
// once per task inside a background task so that the computations need no object context.
struct StatsTaskInfo {
    // The key parts of the record groupings: category, project, task (the parent of a
    // sub-task), sub-task.
    QString groupKeys[4];

    bool hasProject = false;
    // The parent task's project first, else the task's own.
    QString projectID;
    qint64 projectSortIndex = 0;
    // The project keeps one record per day.
    bool projectKeepsDailyRecord = false;
    bool hasCategory = false;
    QString categoryName;
    // 0 when the category has no colour.
    quint32 categoryColor = 0;
    qint64 categorySortIndex = 0;

    // The task's project colour, project name, "category: project" and category name.
    QColor color;
    QString projectName;
    QString projectTitle;
    std::optional<QString> taskCategoryName;
    // The record's own task; its shaded colour only for the task groupings.
    QColor displayColor;
    QString fullTitle;
    QString displayName;
    qint64 sortIndex = 0;
    // The parent task for a sub-task, else the task.
    QColor groupDisplayColor;
    QString groupFullTitle;
    QString groupDisplayName;
    qint64 groupSortIndex = 0;
    bool billable = false;
};

struct StatsRecord {
    enum class Kind { timed, mileage, fixedRate };

    Kind kind = Kind::timed;
    std::optional<QDateTime> timeStart;
    std::optional<QDateTime> timeEnd;
    // The end, or the moment of reading while running.
    QDateTime effectiveTimeEnd;
    double roundedDuration = 0;
    double revenue = 0;
    // Metres of a trip.
    double distance = 0;
    QString userID;
    // None without a task.
    std::shared_ptr<const StatsTaskInfo> task;
};

struct StatsAbsence {
    std::optional<QDateTime> timeStart;
    std::optional<QDateTime> timeEnd;
    QString userID;
    std::optional<qint64> subtype;
    // The absence's share of each day per member, brought up to date.
    QList<NonWorkingRecordCache::Total> totalsPerMember;
    // Time and days over the filter's whole period for the filter's members.
    double periodTime = 0;
    double periodDays = 0;
};

// The period's records and absences as plain values, read once per refresh by the first
// operation that needs them and shared by the others.
class StatsPeriodData {
public:
    struct Values {
        QList<StatsRecord> records;
        QList<StatsAbsence> absences;
    };

    // Reads in the calling thread's context on first use; later callers wait for that read.
    // None when `cancelled` answered true while reading; the next caller reads again.
    std::shared_ptr<const Values> values(DataModel& model, const StatisticsSnapshot& snapshot,
                                         const std::function<bool()>& cancelled);

    // The records of the filter's period and criteria of one user (none: everybody), with
    // team records limited to the signed-in member's when `teamScoped`, and the tasks'
    // shaded colours only `withTaskColors`; read in the calling thread's context; none when
    // cancelled on the way.
    static std::optional<QList<StatsRecord>> readRecords(DataModel& model, const RecordsFilter& filter,
                                                         const std::optional<QString>& userID,
                                                         bool teamScoped, bool withTaskColors,
                                                         const std::function<bool()>& cancelled);
    // Made in the calling thread's context; none when cancelled on the way.
    static std::optional<Values> read(DataModel& model, const StatisticsSnapshot& snapshot,
                                      const std::function<bool()>& cancelled);

private:
    // Timed, so that a waiting run can give up when it is cancelled.
    std::timed_mutex m_mutex;
    std::shared_ptr<const Values> m_values;
};

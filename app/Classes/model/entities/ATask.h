#pragma once

#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/entities/ATaskCache.h"

#include "app/Classes/model/entities/RGBColor.h"

#include <functional>

class ATaskRecord;
class Predicate;
class Project;
enum class TaskRecordBillingState : int;

// The abstract base of every kind of task and sub-task. It hangs below a project or, as a
// sub-task, below another task, owns its records and keeps the sums of its own records in
// a cache; sub-tasks are added at query time.
class ATask : public AData {
    VELT_ENTITY(ATask)

public:
    using Cache = ATaskCache;

    void checkValuesAndRepair() override;
    QList<AData*> hierarchy() const override;
    QList<AData*> descendants() const override;
    qint64 globalSortIndex() const override;
    // Stores the value only when the task has sub-tasks; otherwise it stays open.
    bool isOpen() const override;
    void setOpen(bool open) override;
    // Drops the cache of this task, its parent task, its project and the project's category.
    void invalidateCache() override;

    QStringList relevantKeys() const override;
    QJsonObject toDict() const override;
    void updateFromDict(const QJsonObject& dict) override;

    bool hasSubtasks() const;
    // Whether any record belongs to the task, asked without reading the records.
    bool hasRecords() const;
    bool hasActiveRecord();
    // Own records whose start lies in the range (both ends count), of the user when given.
    QList<ATaskRecord*> records(const QDateTime& from, const QDateTime& to,
                                const std::optional<QString>& userID = std::nullopt) const;

    double myRoundedTimeSpent(const DataFilter& filter);
    double roundedTimeSpent(const DataFilter& filter);
    double revenue(const DataFilter& filter);
    double myRevenue(const DataFilter& filter);
    double unbilledRevenue(const DataFilter& filter);
    double billedRevenue(const DataFilter& filter);
    double paidRevenue(const DataFilter& filter);
    // The team server's figure for the current period, plus the running time.
    double recurringPeriodTotal(const DataFilter& filter);
    double plannedDurationProgress(const DataFilter& filter);
    double plannedBudgetProgress(const DataFilter& filter);
    double unbilledTime(const DataFilter& filter);
    double billedTime(const DataFilter& filter);
    double paidTime(const DataFilter& filter);

    // The parent's project first, else the task's own.
    Project* project() const;
    ATask* relatedTask() const;
    Project* relatedProject() const;
    std::optional<QString> categoryName() const;
    QString categoryAndProjectName() const;
    QString projectName() const;
    QString displayName() const;
    QString fullTitle() const;
    RGBColor color() const;
    RGBColor displayColor() const;
    // The colour of the task at `position` (from 0, by sort index) of `count` siblings below an
    // object of colour `base`: the base, darkening down the list.
    static RGBColor shadedColor(const RGBColor& base, qsizetype position, qsizetype count);
    // By sort index, ties in their given order.
    static QList<ATask*> sortedBySortIndex(QList<ATask*> tasks);
    QList<ATask*> sortedSubtasks(const DataFilter& filter) const;
    QList<ATaskRecord*> sortedRecords(bool ascending, const std::optional<QString>& userID = std::nullopt,
                                      std::optional<int> limit = std::nullopt) const;

    Cache& cache() { return m_cache; }
    bool cacheLoaded() const { return m_cacheLoaded; }
    void loadCache();
    void updatedCache();
    // Loads the caches of the tasks (of one context) and makes, for all of them in one
    // statement, the check `updatedCache` makes of each: that a task whose stored totals
    // count time or money still has records. For the callers that sum many tasks.
    static void confirmStoredRecords(const QList<ATask*>& tasks);
    // Seconds the running records have run so far: the local user's, or everyone's.
    double activeTime(bool ownOnly);

    bool billable() const { return boolValue(QStringLiteral("billable")); }

    // Reduce steps over planned values: a task's own plan, else its sub-tasks' plans.
    static double addSubtaskPlannedDuration(double sum, ATask* task, const DataFilter& filter);
    static double addSubtaskPlannedBudget(double sum, ATask* task, const DataFilter& filter);

protected:
    const ObserverTable& observerTable() const override;

private:
    enum class Total {
        roundedTime,
        myRoundedTime,
        revenue,
        myRevenue,
        unbilled,
        billed,
        paid,
        unbilledTime,
        billedTime,
        paidTime
    };
    double total(Total kind, const DataFilter& filter);
    // Takes one record's share of the sums: whether it is the local user's, its end in
    // milliseconds since the epoch (none while it runs), its rounded duration and revenue and
    // its counted billing state.
    using RecordSum = std::function<void(bool own, std::optional<qint64> end, double rounded, double money,
                                         TaskRecordBillingState state)>;
    Predicate ownRecordsPredicate() const;
    // Hands `add` every finished record of the task; false when the store failed.
    bool sumFinishedRecords(const RecordSum& add) const;
    QList<ATaskRecord*> runningRecords() const;
    double planLeft(bool duration, const DataFilter& filter);
    // Writes `localCacheData` as the cache's own write, not one from outside.
    void storeCache(const QVariant& data);
    void reopenAncestors();
    // The loaded cache counts time or money, and the store was not asked yet whether the
    // records behind it are still there.
    bool needsRecordsConfirmed() const;

    Cache m_cache;
    bool m_cacheLoaded = false;
    // The totals in `m_cache` were checked against the store's records (or built from
    // them): every later loss of records invalidates the cache, so the store is asked once.
    bool m_recordsConfirmed = false;
    bool m_storingCache = false;
};

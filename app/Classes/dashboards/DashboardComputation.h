#pragma once

#include "app/Classes/dashboards/DashboardData.h"
#include "app/Classes/dashboards/DashboardFormatter.h"
#include "app/Classes/model/entities/DataFilter.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <optional>

class ATask;
class ATaskRecord;
class ObjectContext;

// The named colours a computation writes into its record, looked up on the main thread
// (the theme lives there).
struct DashboardPalette {
    QColor title;
    QColor primary;
    QColor stateNeutral;
    QColor stateAllFine;
    QColor stateWarning;

    // The current appearance's colours.
    static DashboardPalette current();
};

// What one computation works from, taken on the main thread when it is asked for.
struct DashboardRequest {
    bool showRevenue = false;
    // How many periods the bars are shifted into the past.
    int progressMonthState = 0;
    // The direction of the paging step that asked for it; 0 for none.
    int progressMonthDirection = 0;
    QDateTime now;
    DashboardPalette palette;
    // The computation's own.
    std::shared_ptr<const DashboardFormatter> formatter;
};

// One computation of a dashboard record, run in a background task of the store: it finds
// its entity by identifier in the task's context and fills its own working copy, which the
// model publishes on the main thread when no later request has superseded it.
class DashboardComputation {
public:
    DashboardComputation(QString entityID, DashboardRequest request);
    virtual ~DashboardComputation();

    // Hands over the record with its title and colour ahead of the figures.
    void setTitleReady(std::function<void(const DashboardData& data)> titleReady) {
        m_titleReady = std::move(titleReady);
    }
    // Starts from the empty record; false when the entity no longer exists.
    virtual bool reloadAll(ObjectContext& context) = 0;
    // Starts from `published` and recomputes the period bars; false when the entity is gone.
    virtual bool reloadProgressPeriods(ObjectContext& context, const DashboardData& published) = 0;

    const DashboardData& internalData() const { return m_internalData; }

protected:
    const QString& entityID() const { return m_entityID; }
    const DashboardRequest& request() const { return m_request; }
    bool showRevenue() const { return m_request.showRevenue; }
    DashboardData& data() { return m_internalData; }
    void titleReady() const;

    // A duration or an amount, by the request's mode.
    QString formattedValue(double value) const;
    // Time spent or revenue of the task in the filter.
    double taskValue(ATask* task, const DataFilter& filter) const;
    // Seconds or revenue of one record.
    double recordValue(const ATaskRecord* record) const;
    static DataFilter rangeFilter(DataFilter filter, const QDateTime& from, const QDateTime& to);
    // The sum of the tasks' values in the range: what `taskValue` gives for each task under
    // the range filter, with the records of all of them read in one query.
    double rangeValue(const QList<ATask*>& tasks, const QDateTime& from, const QDateTime& to) const;
    // One record's start (in milliseconds since the epoch) and its seconds or revenue.
    struct RecordPoint {
        qint64 start = 0;
        double value = 0;
        // Without an end: a range's total counts its time up to now, unrounded.
        bool running = false;
    };
    // What the tasks' records add up to over all time, each task's own records apart from
    // its sub-tasks', in the request's mode: the sums the tasks' caches hold, read without
    // making every record an object when those caches were never filled.
    struct TaskSums {
        struct Own {
            double value = 0;
            double unbilled = 0;
            double billed = 0;
            double paid = 0;
            // A running record or one without a start: the task answers for itself.
            bool askTask = false;
        };
        QHash<const ATask*, Own> own;
        QHash<const ATask*, QList<ATask*>> subtasks;
    };
    enum class Figure { value, unbilled, billed, paid };
    // The task's figure over all time with its sub-tasks: from `sums`, or from the task
    // itself when the sums cannot tell (a team task, a running record, records read as
    // objects).
    double wholeFigure(ATask* task, Figure figure, const TaskSums& sums) const;
    // The records of the tasks and of their sub-tasks, read as values in one query rather
    // than made into objects one task at a time; with `sums`, their sums too. `groups`, when
    // given, receives for each point the index in `tasks` of the task it belongs to.
    QList<RecordPoint> recordPointsOf(const QList<ATask*>& tasks, TaskSums* sums = nullptr,
                                      QList<qsizetype>* groups = nullptr) const;
    // What `rangeValue` gives for the tasks of `tasks` that `counted` keeps (by index), from
    // the points `recordPointsOf` read for all of `tasks` with their `groups` instead of
    // reading the range's records again.
    double rangeValueOfPoints(const QList<ATask*>& tasks, const QList<bool>& counted,
                              const QList<RecordPoint>& points, const QList<qsizetype>& groups,
                              const QDateTime& from, const QDateTime& to) const;
    // The running total of the records by day, week or month between the earlier of the
    // records and `startCandidate` and the later of the records and `endCandidate`, with the
    // subheadline of a chart that begins before this year.
    void fillTotalChart(const QList<RecordPoint>& records, const std::optional<QDateTime>& startCandidate,
                        const std::optional<QDateTime>& endCandidate, bool completed, qint64 sortIndex);

private:
    QString m_entityID;
    DashboardRequest m_request;
    DashboardData m_internalData;
    std::function<void(const DashboardData& data)> m_titleReady;
};

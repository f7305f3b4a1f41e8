#pragma once

#include "app/Classes/statistics/StatisticsSnapshot.h"
#include "app/Classes/statistics/StatsOperation.h"
#include "app/Classes/statistics/StatsRecords.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"

#include <atomic>
#include <functional>
#include <memory>

namespace StatisticsGenerator {
struct WorkedHourBars;
struct MyBreakBars;
struct PlannedTime;
struct Legend;
struct Workload;
struct TextCharts;
struct WorkedHoursHeatMap;
struct TeamMemberWorkload;
struct Subtitle;
} // namespace StatisticsGenerator

class DataModel;
class RecordsFilterModel;
class TeamMemberList;

// What a statistic's computation works with: the snapshot taken on the main thread, the
// data model for reads in the calling thread's context, and its operation's cancel flag.
struct StatsRun {
    const StatisticsSnapshot& snapshot;
    DataModel& model;
    std::function<bool()> cancelled;
    // The period's records and absences, shared by the runs of one refresh.
    std::shared_ptr<StatsPeriodData> periodData;

    // None when cancelled while reading.
    std::shared_ptr<const StatsPeriodData::Values> values() const {
        return periodData->values(model, snapshot, cancelled);
    }
};

// The model of the statistics screen: chooses the grouping of the filter's period, owns
// the queue on which the statistics compute (three at once) and cancels them on refresh.
class Statistics {
public:
    // All three outlive the model. Refreshes once.
    Statistics(DataModel& model, TeamMemberList& membersModel, RecordsFilterModel& recordsFilter);
    // Cancels the running statistics and waits for them; their completions are not called.
    ~Statistics();

    DataModel& model() const { return m_model; }
    RecordsFilterModel& recordsFilter() const { return m_recordsFilter; }
    OperationQueue& operationQueue() { return m_operationQueue; }
    DateGroupingMode dateGroupingMode() const { return m_dateGroupingMode; }

    // Chooses the grouping from the filter's period and cancels every statistic, queued
    // or running: their completions still come, marked superseded.
    void refresh();
    // Moves on with every refresh: a result kept since an older one is superseded.
    quint64 generation() const { return m_generation->load(); }
    // The state a statistic starts from, read now on the main thread.
    StatisticsSnapshot snapshot() const;

    // The statistics over this model; each keeps nothing but the model.
    StatisticsGenerator::Subtitle subtitle();
    StatisticsGenerator::WorkedHourBars workedHourBars();
    StatisticsGenerator::MyBreakBars myBreakBars();
    StatisticsGenerator::PlannedTime plannedTime();
    StatisticsGenerator::Legend legend();
    StatisticsGenerator::Workload workload();
    StatisticsGenerator::TextCharts textCharts();
    StatisticsGenerator::WorkedHoursHeatMap workedHoursHeatMap();
    StatisticsGenerator::TeamMemberWorkload teamMemberWorkload();

    // Runs `compute` in a background task on the queue and calls `completion` once on the
    // main thread: with the result, or with an empty one and `current` false when a
    // refresh cancelled the run or came after its start.
    // Hands `result`, known without computing, to `completion` on the main thread as start()
    // would: an empty one and `current` false when a refresh came first.
    template <class Result>
    void answer(Result result, std::function<void(const Result& result, bool current)> completion) {
        MainQueue::async([result = std::move(result), generation = m_generation->load(),
                          currentGeneration = std::weak_ptr<std::atomic<quint64>>(m_generation),
                          completion = std::move(completion)] {
            const auto current = currentGeneration.lock();
            if (!current)
                return;
            if (current->load() != generation)
                completion(Result(), false);
            else
                completion(result, true);
        });
    }

    template <class Result>
    void start(std::function<Result(const StatsRun& run)> compute,
               std::function<void(const Result& result, bool current)> completion) {
        const quint64 generation = m_generation->load();
        auto snapshot = std::make_shared<const StatisticsSnapshot>(this->snapshot());
        auto result = std::make_shared<Result>();
        auto periodData = m_periodData;
        DataModel& model = m_model;
        auto operation = std::make_shared<StatsOperation>(coordinator(), [compute, snapshot, result,
                                                                          periodData, &model](
                                                                             const StatsOperation& running) {
            const StatsRun run{*snapshot, model, [&running] { return running.isCancelled(); }, periodData};
            *result = compute(run);
        });
        std::weak_ptr<std::atomic<quint64>> currentGeneration = m_generation;
        StatsOperation* raw = operation.get();
        operation->setFinishHandler([raw, result, generation, currentGeneration, completion] {
            const bool cancelled = raw->isCancelled();
            MainQueue::async([result, generation, currentGeneration, completion, cancelled] {
                const auto current = currentGeneration.lock();
                if (!current)
                    return;
                if (cancelled || current->load() != generation)
                    completion(Result(), false);
                else
                    completion(*result, true);
            });
        });
        m_operationQueue.addOperation(operation);
    }

private:
    CoreDataCoordinator& coordinator() const;

    DataModel& m_model;
    TeamMemberList& m_membersModel;
    RecordsFilterModel& m_recordsFilter;
    OperationQueue m_operationQueue;
    DateGroupingMode m_dateGroupingMode = DateGroupingMode::day;
    // Moves on with every refresh; completions compare it with the one of their start.
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
    std::shared_ptr<StatsPeriodData> m_periodData = std::make_shared<StatsPeriodData>();
};

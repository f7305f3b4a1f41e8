#pragma once

#include "app/Classes/statistics/Statistics.h"
#include "app/Classes/statistics/StatisticsElements.h"

#include <functional>

// The statistics of the statistics screen. Each is a small value over its model: start()
// runs its computation as one operation on the model's queue and hands the result to the
// completion on the main thread; compute() is that computation, for any thread with an
// object context.
namespace StatisticsGenerator {

// A statistic that needs nothing but the run: start() puts the generator's compute() on the
// model's queue.
template <class Generator> struct RunStatistic {
    Statistics& statsModel;
    // The completion takes (const Result& result, bool current).
    template <class Completion> void start(Completion completion) const {
        using Result = typename Generator::Result;
        statsModel.start<Result>(&Generator::compute, std::function<void(const Result& result, bool current)>(
                                                          std::move(completion)));
    }
};

// Worked time (or revenue) per grouping unit and record group, with absences in time mode.
struct WorkedHourBars : RunStatistic<WorkedHourBars> {
    struct Result {
        QList<ChartElement> elements;
        // Of the records only.
        double total = 0;
    };
    static Result compute(const StatsRun& run);
};

// The figures of the text chart: six fixed ones, then at least three absence kinds.
struct TextCharts : RunStatistic<TextCharts> {
    struct Result {
        QList<TextChartElementValue> elements;
    };
    static Result compute(const StatsRun& run);
};

// Worked time (or revenue) per record group: by value for the pie, by outline with title
// rows for the legend.
struct Legend {
    struct Result {
        QList<BasicChartElement> elements;
    };
    Statistics& statsModel;
    static Result compute(const StatsRun& run, bool sortByValue, bool hasTitles);
    void start(bool sortByValue, bool hasTitles,
               std::function<void(const Result& result, bool current)> completion) const {
        statsModel.start<Result>(
            [sortByValue, hasTitles](const StatsRun& run) { return compute(run, sortByValue, hasTitles); },
            std::move(completion));
    }
};

// Worked against expected time, day by day.
struct Workload : RunStatistic<Workload> {
    struct Result {
        QList<DotChartElement> elements;
        double total = 0;
        double optimalTotal = 0;
    };
    static Result compute(const StatsRun& run);
};

// Worked against expected time per team member and grouping unit.
struct TeamMemberWorkload : RunStatistic<TeamMemberWorkload> {
    struct Result {
        QList<TeamMemberWorkloadChartElement> elements;
    };
    static Result compute(const StatsRun& run);
};

// The local user's breaks between records: gaps of more than a minute and less than
// three hours inside one grouping unit.
struct MyBreakBars : RunStatistic<MyBreakBars> {
    struct Result {
        QList<ChartElement> elements;
        double total = 0;
    };
    static Result compute(const StatsRun& run);
};

// At which hours of the day the local user works: 24 weights scaled below 3,600.
struct WorkedHoursHeatMap : RunStatistic<WorkedHoursHeatMap> {
    struct Result {
        QList<ChartElement> elements;
    };
    static Result compute(const StatsRun& run);
};

// Planned time of projects and tasks from today on against the working time left.
struct PlannedTime {
    struct Result {
        QList<ChartElement> elements;
        double totalPlanned = 0;
        double totalAvailable = 0;
    };
    Statistics& statsModel;
    static Result compute(const StatsRun& run);
    // Nothing to plan for a past period or in revenue mode: an empty result, still
    // delivered on the main thread.
    void start(std::function<void(const Result& result, bool current)> completion) const;
};

// Working days of the period for the filter's members less their absence days. Never
// cancelled: every start delivers its own number.
struct Subtitle {
    Statistics& statsModel;
    static double compute(DataModel& model, const StatisticsSnapshot& snapshot);
    void start(std::function<void(double workingDays, bool current)> completion) const;
};

} // namespace StatisticsGenerator

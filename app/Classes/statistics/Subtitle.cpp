#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/WorkingTimesModel.h"

namespace StatisticsGenerator {

double Subtitle::compute(DataModel& model, const StatisticsSnapshot& snapshot) {
    const RecordsFilter& filter = snapshot.filter;
    WorkingTimesModel workingTimes(model);
    return workingTimes.workingDays(filter.startDate, filter.endDate, filter.selectedMembers) -
           workingTimes.nonWorkingDays(filter.startDate, filter.endDate, filter.selectedMembers);
}

// On the statistics queue like the charts: a refresh supersedes it, and the model waits
// for it before it goes.
void Subtitle::start(std::function<void(double workingDays, bool current)> completion) const {
    statsModel.start<double>([](const StatsRun& run) { return compute(run.model, run.snapshot); },
                             std::move(completion));
}

} // namespace StatisticsGenerator

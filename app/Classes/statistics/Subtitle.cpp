#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/WorkingTimesModel.h"

namespace StatisticsGenerator {

double Subtitle::compute(DataModel& model, const StatisticsSnapshot& snapshot) {
    const RecordsFilter& filter = snapshot.filter;
    WorkingTimesModel workingTimes(model);
    return workingTimes.workingDays(filter.startDate, filter.endDate, filter.selectedMembers) -
           workingTimes.nonWorkingDays(filter.startDate, filter.endDate, filter.selectedMembers);
}

void Subtitle::start(std::function<void(double workingDays)> completion) const {
    auto snapshot = std::make_shared<const StatisticsSnapshot>(statsModel.snapshot());
    auto workingDays = std::make_shared<double>(0);
    DataModel& model = statsModel.model();
    model.coreDataCoordinator().performBackgroundTask(
        [&model, snapshot, workingDays](ObjectContext*) { *workingDays = compute(model, *snapshot); },
        [workingDays, completion] { completion(*workingDays); });
}

} // namespace StatisticsGenerator

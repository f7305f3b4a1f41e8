#pragma once

#include "app/Classes/dashboards/DashboardModelProtocol.h"

class Project;

// The dashboard of one project: totals of today, the week and the month, its dates, the
// progress against its plan (over the current period of a recurring budget), the running
// total with the planned line, the breakdown by task, three months or budget periods with
// paging, and the billing figures.
class ProjectDashboardModel : public DashboardModelProtocol {
public:
    // Starts the first computation at once.
    ProjectDashboardModel(DataModel& model, const Project& project, bool showRevenue);

protected:
    std::unique_ptr<DashboardComputation> makeComputation(const QString& entityID,
                                                          DashboardRequest request) const override;
};

#pragma once

#include "app/Classes/dashboards/DashboardModelProtocol.h"

class ProjectCategory;

// The dashboard of one category: its projects' totals of today, the week and the month, its
// dates, the running total, the breakdown by project, the last three months with paging and
// the billing figures. Once completed, its chart, breakdown and months count only its
// archived projects.
class CategoryDashboardModel : public DashboardModelProtocol {
public:
    // Starts the first computation at once.
    CategoryDashboardModel(DataModel& model, const ProjectCategory& category, bool showRevenue);

protected:
    std::unique_ptr<DashboardComputation> makeComputation(const QString& entityID,
                                                          DashboardRequest request) const override;
};

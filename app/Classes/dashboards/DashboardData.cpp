#include "app/Classes/dashboards/DashboardData.h"

#include "Plinth/Clock.h"

DashboardData::DashboardData() {
    const QDateTime now = Clock::now();
    totalChart.start = now;
    totalChart.end = now;
}

#include "app/Classes/statistics/Statistics.h"

#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"

#include <QtCore/QThreadPool>

#include <utility>

namespace {

constexpr int maximumRunningStatistics = 3;

} // namespace

Statistics::Statistics(DataModel& model, TeamMemberList& membersModel, RecordsFilterModel& recordsFilter)
    : m_model(model), m_membersModel(membersModel), m_recordsFilter(recordsFilter),
      m_operationQueue(QStringLiteral("Statistics")) {
    m_operationQueue.setMaxConcurrentOperationCount(maximumRunningStatistics);
    refresh();
}

Statistics::~Statistics() {
    // Completions hold the generation weakly: none of them runs for a model that is gone.
    m_generation.reset();
    m_operationQueue.cancelAllOperations();
    m_operationQueue.waitUntilAllOperationsAreFinished();
}

void Statistics::refresh() {
    m_dateGroupingMode =
        StatisticsSnapshot::groupingMode(m_recordsFilter.startDate(), m_recordsFilter.endDate());
    m_generation->fetch_add(1);
    // A period's records take tens of milliseconds to free: a worker frees them, not the
    // thread that draws.
    QThreadPool::globalInstance()->start(
        [old = std::exchange(m_periodData, std::make_shared<StatsPeriodData>())]() mutable { old.reset(); });
    m_operationQueue.cancelAllOperations();
}

StatisticsSnapshot Statistics::snapshot() const {
    StatisticsSnapshot snapshot;
    const LocalPreferences& preferences = m_model.localPreferences();
    snapshot.filter = m_recordsFilter.filter();
    snapshot.dateGroupingMode = m_dateGroupingMode;
    snapshot.recordGrouping = preferences.statisticsRecordGroupingMode();
    snapshot.showRevenue = preferences.showRevenue();
    snapshot.assignedView = preferences.adminViewMode() == AdminViewMode::assigned;
    snapshot.sessionMember = m_model.teamSession().member();
    snapshot.teamMembers = m_membersModel.members();
    snapshot.calendar = Date::calendar();
    snapshot.neutralColor = NamedColors::named(QStringLiteral("textStateNeutral"));
    if (const WorldFormatter* formatter = ModelEnvironment::formatter()) {
        snapshot.showWorkingDays = formatter->duration->showWorkingDays();
        snapshot.workingDayLengthSeconds = formatter->duration->workingDayLengthSeconds();
        snapshot.showDurationInPercent = formatter->duration->showDurationInPercent();
    }
    return snapshot;
}

CoreDataCoordinator& Statistics::coordinator() const {
    return m_model.coreDataCoordinator();
}

StatisticsGenerator::Subtitle Statistics::subtitle() {
    return {*this};
}

StatisticsGenerator::WorkedHourBars Statistics::workedHourBars() {
    return {*this};
}

StatisticsGenerator::MyBreakBars Statistics::myBreakBars() {
    return {*this};
}

StatisticsGenerator::PlannedTime Statistics::plannedTime() {
    return {*this};
}

StatisticsGenerator::Legend Statistics::legend() {
    return {*this};
}

StatisticsGenerator::Workload Statistics::workload() {
    return {*this};
}

StatisticsGenerator::TextCharts Statistics::textCharts() {
    return {*this};
}

StatisticsGenerator::WorkedHoursHeatMap Statistics::workedHoursHeatMap() {
    return {*this};
}

StatisticsGenerator::TeamMemberWorkload Statistics::teamMemberWorkload() {
    return {*this};
}

#include "app/Classes/statistics/AbsenceColors.h"
#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/WorkingTimesCache.h"
#include "app/Classes/model/WorkingTimesModel.h"

#include "Plinth/Date.h"

#include <QtCore/QHash>

namespace StatisticsGenerator {

TeamMemberWorkload::Result TeamMemberWorkload::compute(const StatsRun& run) {
    const StatisticsSnapshot& snapshot = run.snapshot;
    const RecordsFilter& filter = snapshot.filter;

    // Without a team one row for the local user, whose working times the working-times
    // model reads from the synced preferences when given no member.
    QList<std::optional<TeamMember>> members;
    if (snapshot.teamMembers.isEmpty()) {
        members.append(std::nullopt);
    } else {
        const std::optional<TeamMember> selected = snapshot.resolvedMember();
        for (const TeamMember& member : snapshot.teamMembers) {
            if (!selected || member.id() == selected->id())
                members.append(member);
        }
    }

    // The period's shared records hold every member's records unless the assigned view
    // narrowed them to the assigned tasks, which this chart does not.
    std::shared_ptr<const StatsPeriodData::Values> shared;
    if (!snapshot.assignedView) {
        shared = run.values();
        if (!shared)
            return {};
    }

    WorkingTimesModel workingTimes(run.model);
    QList<TeamMemberWorkloadChartElement> elements;
    for (const std::optional<TeamMember>& member : members) {
        const QList<TeamMember> scope = member ? QList<TeamMember>{*member} : QList<TeamMember>();
        const QString userID = !member || member->isMe() ? ATaskRecord::localUserID() : member->id();
        std::optional<QList<StatsRecord>> own;
        if (!shared) {
            own = StatsPeriodData::readRecords(run.model, filter, userID, false, false, run.cancelled);
            if (!own)
                return {};
        }
        QHash<QString, double> workedPerDay;
        for (const StatsRecord& record : shared ? shared->records : *own) {
            if (record.timeStart && record.userID == userID)
                workedPerDay[snapshot.dayKey(*record.timeStart)] += record.roundedDuration;
        }
        WorkingTimesCache days(run.model, scope);
        days.preloadNonWorkingTimes(filter.startDate, filter.endDate);

        TeamMemberWorkloadChartElement element;
        element.name = member ? member->name() : QString();
        QHash<QString, qsizetype> units;
        for (QDateTime day = filter.startDate; day < filter.endDate;
             day = Date::dateByAddingInterval(day, Date::DurationInterval::day, 1)) {
            if (run.cancelled())
                return {};
            const QString key = snapshot.unitKey(day);
            auto found = units.constFind(key);
            if (found == units.constEnd()) {
                TeamMemberWorkloadChartElement::WorkingDay unit;
                unit.date = day;
                element.data.append(unit);
                found = units.insert(key, element.data.size() - 1);
            }
            TeamMemberWorkloadChartElement::WorkingDay& unit = element.data[*found];
            unit.actual += workedPerDay.value(snapshot.dayKey(day));
            const double expected = days.expectedWorkingTime(day);
            const double absent = days.nonWorkingTime(day);
            unit.expected += expected - absent;
            if (absent > 0) {
                NonWorkingRecord* absence = workingTimes.nonWorkingRecord(day, member);
                unit.colorOverride =
                    absence ? std::optional(absenceColor(chartedSubtype(
                                  absence->optionalValue<qint64>(QStringLiteral("subtype")).value_or(0))))
                            : std::nullopt;
            }
        }
        elements.append(element);
    }
    return {elements};
}

} // namespace StatisticsGenerator

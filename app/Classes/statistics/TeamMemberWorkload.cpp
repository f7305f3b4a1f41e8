#include "app/Classes/statistics/AbsenceColors.h"
#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/model/entities/ATaskRecord.h"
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

    WorkingTimesModel workingTimes(run.model);
    QList<TeamMemberWorkloadValue> elements;
    for (const std::optional<TeamMember>& member : members) {
        const QList<TeamMember> scope = member ? QList<TeamMember>{*member} : QList<TeamMember>();
        const QString userID = !member || member->isMe() ? ATaskRecord::localUserID() : member->id();
        // One read for the whole period in place of one per day.
        const std::optional<QList<StatsRecord>> records =
            StatsPeriodData::readRecords(run.model, filter, userID, false, run.cancelled);
        if (!records)
            return {};
        QHash<QString, double> workedPerDay;
        for (const StatsRecord& record : *records) {
            if (record.timeStart)
                workedPerDay[snapshot.dayKey(*record.timeStart)] += record.roundedDuration;
        }

        TeamMemberWorkloadValue element;
        element.name = member ? member->name() : QString();
        QHash<QString, qsizetype> units;
        for (QDateTime day = filter.startDate; day < filter.endDate;
             day = Date::dateByAddingInterval(day, Date::DurationInterval::day, 1)) {
            if (run.cancelled())
                return {};
            const QString key = snapshot.unitKey(day);
            auto found = units.constFind(key);
            if (found == units.constEnd()) {
                TeamMemberWorkloadValue::WorkingDay unit;
                unit.date = day;
                element.data.append(unit);
                found = units.insert(key, element.data.size() - 1);
            }
            TeamMemberWorkloadValue::WorkingDay& unit = element.data[*found];
            unit.actual += workedPerDay.value(snapshot.dayKey(day));
            const double expected = workingTimes.expectedWorkingTime(day, scope);
            const double absent = workingTimes.nonWorkingTime(day, day, scope);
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

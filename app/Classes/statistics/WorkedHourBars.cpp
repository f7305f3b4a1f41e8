#include "app/Classes/statistics/AbsenceColors.h"
#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/model/entities/ATaskRecord.h"

#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <QtCore/QHash>

#include <algorithm>

namespace StatisticsGenerator {

namespace {

constexpr qint64 absenceSortIndex = -696969;
constexpr quint32 fallbackColor = 0xF58C6E;

QString userIDOf(const TeamMember& member) {
    return member.isMe() ? ATaskRecord::localUserID() : member.id();
}

// The absence's label: its kind, and for an administrator whose it is.
QString absenceLabel(const StatisticsSnapshot& snapshot, NonWorkingRecord::Subtype subtype,
                     const QString& userID) {
    QString label = NonWorkingRecord::title(subtype);
    if (!snapshot.sessionIsAdmin())
        return label;
    for (const TeamMember& member : snapshot.teamMembers) {
        if (userIDOf(member) == userID)
            return label + QStringLiteral(": ") + member.name();
    }
    return label + QStringLiteral(": ") + localized(QStringLiteral("NonWorkingRecordMemberAll"));
}

// The absence seconds of the day for the member IDs, from the record's day shares.
double absenceOnDay(const StatsAbsence& absence, const QStringList& memberIDs, bool everyMember,
                    const QDateTime& day) {
    const QDateTime from = Date::startOfDay(day);
    const QDateTime to = Date::endOfDay(day);
    double seconds = 0;
    for (const NonWorkingRecordCache::Total& total : absence.totalsPerMember) {
        if (!everyMember && !memberIDs.contains(total.userID))
            continue;
        for (const NonWorkingRecordCache::DayTotal& dayTotal : total.days) {
            if (dayTotal.date > from && dayTotal.date < to)
                seconds += dayTotal.time;
        }
    }
    return seconds;
}

ChartElementValue recordElement(const StatisticsSnapshot& snapshot, const StatsRecord& record) {
    ChartElementValue element;
    element.date = record.timeStart.value_or(QDateTime());
    element.headline = localized(snapshot.showRevenue ? QStringLiteral("ChartStatisticsWorkedHoursRevenue")
                                                      : QStringLiteral("ChartStatisticsWorkedHoursBar"));
    const StatsTaskInfo* task = record.task.get();
    switch (snapshot.recordGrouping) {
    case 0:
        if (task && task->hasCategory) {
            element.color = QColor(QRgb(task->categoryColor));
            element.sortIndex = task->categorySortIndex;
        } else {
            element.color = QColor(QRgb(fallbackColor));
        }
        element.label = task && task->taskCategoryName
                            ? *task->taskCategoryName
                            : localized(QStringLiteral("StatisticsNoCategoryHint"));
        break;
    case 2:
        if (task) {
            element.color = task->groupDisplayColor;
            element.label = task->groupFullTitle;
            element.sortIndex = task->groupSortIndex;
        }
        break;
    case 3:
        if (task) {
            element.color = task->displayColor;
            element.label = task->fullTitle;
            element.sortIndex = task->sortIndex;
        }
        break;
    default:
        if (task) {
            element.color = task->color;
            element.label = task->projectTitle;
            element.sortIndex = task->projectSortIndex;
        }
        break;
    }
    return element;
}

} // namespace

WorkedHourBars::Result WorkedHourBars::compute(const StatsRun& run) {
    const StatisticsSnapshot& snapshot = run.snapshot;
    Result result;
    const auto values = run.values();
    if (!values)
        return result;

    QHash<QString, qsizetype> groups;
    QHash<QString, double> unitTotals;
    QList<ChartElementValue>& list = result.elements;

    if (!snapshot.showRevenue) {
        QStringList selectedIDs;
        for (const TeamMember& member : snapshot.filter.selectedMembers)
            selectedIDs.append(userIDOf(member));
        for (const StatsAbsence& absence : values->absences) {
            if (!absence.timeStart || !absence.timeEnd || absence.userID.isEmpty())
                continue;
            const NonWorkingRecord::Subtype subtype = chartedSubtype(absence.subtype);
            const bool ofAllUsers = absence.userID == ATaskRecord::allUsersID();
            const QStringList memberIDs = ofAllUsers ? selectedIDs : QStringList{absence.userID};
            const bool everyMember = ofAllUsers && selectedIDs.isEmpty();
            for (QDateTime day = *absence.timeStart; day < *absence.timeEnd;
                 day = Date::dateByAddingInterval(day, Date::DurationInterval::day, 1)) {
                if (run.cancelled())
                    return result;
                const QString unit = snapshot.unitKey(day);
                const QString key = unit + QString::number(int(subtype)) + absence.userID;
                auto found = groups.constFind(key);
                if (found == groups.constEnd()) {
                    ChartElementValue element;
                    element.date = day;
                    element.color = absenceColor(subtype);
                    element.label = absenceLabel(snapshot, subtype, absence.userID);
                    element.sortIndex = absenceSortIndex;
                    list.append(element);
                    found = groups.insert(key, list.size() - 1);
                }
                const double seconds = absenceOnDay(absence, memberIDs, everyMember, day);
                list[*found].value += seconds;
                unitTotals[unit] += seconds;
            }
        }
    }

    for (const StatsRecord& record : values->records) {
        if (!record.timeStart)
            continue;
        if (run.cancelled())
            return result;
        const QString key = snapshot.groupingKey(record, true);
        auto found = groups.constFind(key);
        if (found == groups.constEnd()) {
            list.append(recordElement(snapshot, record));
            found = groups.insert(key, list.size() - 1);
        }
        const double value = snapshot.showRevenue ? record.revenue : record.roundedDuration;
        list[*found].value += value;
        result.total += value;
        unitTotals[snapshot.unitKey(*record.timeStart)] += value;
    }

    std::stable_sort(list.begin(), list.end(), [](const ChartElementValue& a, const ChartElementValue& b) {
        if (a.sortIndex != b.sortIndex)
            return a.sortIndex > b.sortIndex;
        return a.date < b.date;
    });
    list.removeIf([](const ChartElementValue& element) { return !(element.value > 0); });
    for (ChartElementValue& element : list)
        element.totalValue = unitTotals.value(snapshot.unitKey(element.date));
    return result;
}

} // namespace StatisticsGenerator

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

KeyedElement<ChartElement> recordElement(const StatisticsSnapshot& snapshot, const StatsRecord& record) {
    KeyedElement<ChartElement> keyed;
    ChartElement& element = keyed.element;
    element.date = record.timeStart.value_or(ChartElement::distantPast());
    element.headline = localized(snapshot.showRevenue ? QStringLiteral("ChartStatisticsWorkedHoursRevenue")
                                                      : QStringLiteral("ChartStatisticsWorkedHoursBar"));
    const StatsTaskInfo* task = record.task.get();
    switch (snapshot.recordGrouping) {
    case 0:
        if (task && task->hasCategory) {
            element.color = QColor(QRgb(task->categoryColor));
            keyed.sortKey = task->categorySortIndex;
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
            keyed.sortKey = task->groupSortIndex;
        }
        break;
    case 3:
        if (task) {
            element.color = task->displayColor;
            element.label = task->fullTitle;
            keyed.sortKey = task->sortIndex;
        }
        break;
    default:
        if (task) {
            element.color = task->color;
            element.label = task->projectTitle;
            keyed.sortKey = task->projectSortIndex;
        }
        break;
    }
    return keyed;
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
    QList<KeyedElement<ChartElement>> list;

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
                // An absence that reaches over an end of the period counts its days within
                // it: a unit dated before the period is not drawn, and later days are not
                // the last unit's.
                if (Date::endOfDay(day) < snapshot.filter.startDate ||
                    snapshot.filter.endDate < Date::startOfDay(day))
                    continue;
                const QString unit = snapshot.unitKey(day);
                const QString key = unit + QString::number(int(subtype)) + absence.userID;
                auto found = groups.constFind(key);
                if (found == groups.constEnd()) {
                    KeyedElement<ChartElement> keyed{{}, absenceSortIndex};
                    keyed.element.date = day;
                    keyed.element.color = absenceColor(subtype);
                    keyed.element.label = absenceLabel(snapshot, subtype, absence.userID);
                    list.append(keyed);
                    found = groups.insert(key, list.size() - 1);
                }
                const double seconds = absenceOnDay(absence, memberIDs, everyMember, day);
                list[*found].element.value += seconds;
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
        list[*found].element.value += value;
        result.total += value;
        unitTotals[snapshot.unitKey(*record.timeStart)] += value;
    }

    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (a.sortKey != b.sortKey)
            return a.sortKey > b.sortKey;
        return a.element.date < b.element.date;
    });
    list.removeIf([](const auto& keyed) { return !(keyed.element.value > 0); });
    for (auto& keyed : list)
        keyed.element.totalValue = unitTotals.value(snapshot.unitKey(keyed.element.date));
    result.elements = keyedElements(list);
    return result;
}

} // namespace StatisticsGenerator

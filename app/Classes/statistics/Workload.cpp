#include "app/Classes/statistics/AbsenceColors.h"
#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/model/WorkingTimesCache.h"
#include "app/Classes/model/WorkingTimesModel.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

#include <QtCore/QHash>

#include <algorithm>

namespace StatisticsGenerator {

namespace {

// Drawn as a dot of the absence's colour, not as an empty day.
constexpr double absenceDotValue = 0.0001;

} // namespace

Workload::Result Workload::compute(const StatsRun& run) {
    const StatisticsSnapshot& snapshot = run.snapshot;
    const RecordsFilter& filter = snapshot.filter;
    const auto values = run.values();
    if (!values)
        return {};

    // Owned by this run: formatters are not shared between threads.
    const DurationFormatter duration;
    auto durationText = [&](double seconds) {
        return duration.hourMinuteString(seconds, false, true, false);
    };
    const QString plannedKey =
        localized(QStringLiteral("ChartWorkloadToolTipHeadline")) + QStringLiteral(": ");
    const QString workedKey = localized(QStringLiteral("ChartWorkloadToolTipLabel")) + QStringLiteral(": ");
    WorkingTimesModel workingTimes(run.model);
    // Each day's figures once, the absences of the whole period from one read.
    WorkingTimesCache days(run.model, filter.selectedMembers);
    days.preloadNonWorkingTimes(filter.startDate, filter.endDate);
    auto expectedOn = [&](const QDateTime& day) { return days.expectedWorkingTime(day); };
    auto absentOn = [&](const QDateTime& day) { return days.nonWorkingTime(day); };

    Result result;
    QHash<QString, qsizetype> elementOfDay;
    QList<DotChartElement>& list = result.elements;
    for (const StatsRecord& record : values->records) {
        if (!record.timeStart)
            continue;
        if (run.cancelled())
            return {};
        const QString key = snapshot.dayKey(*record.timeStart);
        auto found = elementOfDay.constFind(key);
        if (found == elementOfDay.constEnd()) {
            DotChartElement element;
            element.date = *record.timeStart;
            element.optimalValue = expectedOn(element.date) - absentOn(element.date);
            element.headline = plannedKey + durationText(element.optimalValue);
            result.optimalTotal += element.optimalValue;
            list.append(element);
            found = elementOfDay.insert(key, list.size() - 1);
        }
        DotChartElement& element = list[*found];
        element.value += record.roundedDuration;
        element.label = workedKey + durationText(element.value);
        result.total += record.roundedDuration;
    }

    const QDateTime now = Clock::now();
    for (QDateTime day = filter.startDate; day < filter.endDate;
         day = Date::dateByAddingInterval(day, Date::DurationInterval::day, 1)) {
        if (run.cancelled())
            return {};
        const QString key = snapshot.dayKey(day);
        if (elementOfDay.contains(key))
            continue;
        const double expected = expectedOn(day);
        const double absent = absentOn(day);
        DotChartElement element;
        element.date = day;
        element.optimalValue = expected - absent;
        element.label = plannedKey + durationText(expected - absent);
        if (expected > 0 && expected - absent == 0) {
            if (NonWorkingRecord* absence = workingTimes.nonWorkingRecord(day, snapshot.resolvedMember())) {
                const NonWorkingRecord::Subtype subtype =
                    chartedSubtype(absence->optionalValue<qint64>(QStringLiteral("subtype")).value_or(0));
                element.label = NonWorkingRecord::title(subtype);
                element.colorOverride = absenceColor(subtype);
                element.optimalValue = absenceDotValue;
                element.value = absenceDotValue;
            }
        }
        list.append(element);
        elementOfDay.insert(key, list.size() - 1);
        if (day < now)
            result.optimalTotal += element.optimalValue;
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const DotChartElement& a, const DotChartElement& b) { return a.date < b.date; });
    return result;
}

} // namespace StatisticsGenerator

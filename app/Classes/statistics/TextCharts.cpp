#include "app/Classes/statistics/AbsenceColors.h"
#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/model/WorkingTimesModel.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <QtCore/QMap>
#include <QtCore/QSet>

#include <algorithm>

namespace StatisticsGenerator {

namespace {

using Element = TextChartElementValue;
using Subtype = NonWorkingRecord::Subtype;

Element figure(const char* key, double value, Element::Format format) {
    Element element;
    element.label = localized(QLatin1String(key));
    element.value = value;
    element.format = format;
    return element;
}

bool isNarrowed(const RecordsFilter& filter) {
    return filter.selectedTaskIDs.has_value() ||
           (filter.notesSearchTerm && !filter.notesSearchTerm->isEmpty()) || filter.billable.has_value() ||
           filter.billingState.has_value();
}

} // namespace

TextCharts::Result TextCharts::compute(const StatsRun& run) {
    const StatisticsSnapshot& snapshot = run.snapshot;
    const RecordsFilter& filter = snapshot.filter;
    const auto values = run.values();
    if (!values)
        return {};

    const QDateTime endOfToday = Date::endOfDay(Clock::now());
    const QDateTime targetEnd = std::min(filter.endDate, endOfToday);
    // Records keep their times in UTC. Compared with a local time, each would have the local
    // time worked out anew under Qt's process-wide time zone lock, which the main thread then
    // waits for in its own conversions.
    const qint64 endOfTodayMSecs = endOfToday.toMSecsSinceEpoch();
    WorkingTimesModel workingTimes(run.model);
    const double target =
        workingTimes.expectedWorkingTime(filter.startDate, targetEnd, filter.selectedMembers) -
        workingTimes.nonWorkingTime(filter.startDate, targetEnd, filter.selectedMembers);

    double totalTime = 0;
    double totalRevenue = 0;
    double nonBillableTime = 0;
    double nonBillableRevenue = 0;
    double timeUntilToday = 0;
    double distance = 0;
    QSet<QString> workedDays;
    for (const StatsRecord& record : values->records) {
        if (run.cancelled())
            return {};
        if (!record.timeStart)
            continue;
        const double time = record.roundedDuration;
        if (time > 0)
            workedDays.insert(snapshot.dayKey(*record.timeStart));
        if (record.kind == StatsRecord::Kind::mileage)
            distance += record.distance;
        if (record.task && !record.task->billable) {
            nonBillableTime += time;
            nonBillableRevenue += record.revenue;
        }
        totalTime += time;
        totalRevenue += record.revenue;
        if (record.timeStart->toMSecsSinceEpoch() < endOfTodayMSecs)
            timeUntilToday += time;
    }

    const bool narrowed = isNarrowed(filter);
    const double overtime = timeUntilToday - target;
    const auto moneyFormat = Element::Format::currency;
    QList<Element> elements;
    elements.append(snapshot.showRevenue
                        ? figure("TextChartTotalRevenueLabel", totalRevenue, moneyFormat)
                        : figure("TextChartTotalTimeLabel", totalTime, Element::Format::duration));
    elements.append(figure("TextChartTargetTimeLabel", target, Element::Format::duration));
    if (narrowed) {
        Element disabled = figure("TextChartOvertimeLabel", 0, Element::Format::duration);
        disabled.state = Element::State::disabled;
        elements.append(disabled);
    } else {
        Element balance = figure(overtime >= 0 ? "TextChartOvertimeLabel" : "TextChartUndertimeLabel",
                                 overtime, Element::Format::duration);
        balance.state = overtime > 0   ? Element::State::over
                        : overtime < 0 ? Element::State::under
                                       : Element::State::neutral;
        elements.append(balance);
    }
    elements.append(figure("TextChartAvgDayLabel", totalTime / (double(workedDays.size()) + 1e-16),
                           Element::Format::duration));
    elements.append(snapshot.showRevenue
                        ? figure("TextChartNonBillableLabel", nonBillableRevenue, moneyFormat)
                        : figure("TextChartNonBillableLabel", nonBillableTime, Element::Format::duration));
    elements.append(figure("TextChartTripsLabel", distance, Element::Format::distance));

    QMap<Subtype, Element> absences;
    for (const StatsAbsence& absence : values->absences) {
        if (run.cancelled())
            return {};
        const Subtype subtype = chartedSubtype(absence.subtype);
        auto found = absences.find(subtype);
        if (found == absences.end()) {
            Element element;
            element.label = NonWorkingRecord::title(subtype);
            element.format = subtype == Subtype::overtimeCompensation ? Element::Format::duration
                                                                      : Element::Format::number;
            found = absences.insert(subtype, element);
        }
        found->value += subtype == Subtype::overtimeCompensation ? absence.periodTime : absence.periodDays;
    }
    for (int raw = int(Subtype::vacation); raw <= int(Subtype::specialLeave); ++raw) {
        const auto subtype = Subtype(raw);
        if (!absences.contains(subtype) && absences.size() < 3) {
            Element placeholder;
            placeholder.label = NonWorkingRecord::title(subtype);
            absences.insert(subtype, placeholder);
        }
    }
    QList<Element> sorted = absences.values();
    // Plain string order, not the locale's.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Element& a, const Element& b) { return a.label < b.label; });
    elements.append(sorted);
    return {elements};
}

} // namespace StatisticsGenerator

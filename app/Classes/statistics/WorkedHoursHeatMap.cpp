#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/model/entities/ATaskRecord.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"

#include <algorithm>
#include <array>

namespace StatisticsGenerator {

namespace {

// Records up to this long (rounded seconds) are left out.
constexpr double shortestCounted = 900;
constexpr double scale = 3600;

bool counts(const StatsRecord& record) {
    return record.timeStart && record.userID == ATaskRecord::localUserID() && record.task &&
           record.task->hasProject && !record.task->projectKeepsDailyRecord &&
           record.roundedDuration > shortestCounted;
}

} // namespace

WorkedHoursHeatMap::Result WorkedHoursHeatMap::compute(const StatsRun& run) {
    const StatisticsSnapshot& snapshot = run.snapshot;
    const auto values = run.values();
    // Without records there are no hours to weigh, not 24 empty ones.
    if (!values || values->records.isEmpty())
        return {};

    std::array<double, 24> hours{};
    for (const StatsRecord& record : values->records) {
        if (run.cancelled())
            return {};
        if (!counts(record))
            continue;
        const DateComponents start = snapshot.calendar.components(*record.timeStart);
        const DateComponents end = snapshot.calendar.components(record.effectiveTimeEnd);
        hours[start.hour] += 1 - start.minute / 60.0;
        if (end.hour == start.hour)
            continue;
        for (int hour = (start.hour + 1) % 24; hour != end.hour; hour = (hour + 1) % 24)
            hours[hour] += 1;
        hours[end.hour] += end.minute / 60.0;
    }

    const double busiest = std::max(0.0, *std::max_element(hours.begin(), hours.end()));
    QColor color = snapshot.neutralColor;
    color.setAlphaF(0.8f);
    const QDateTime today = Date::startOfDay(Clock::now());
    Result result;
    for (int hour = 0; hour < 24; ++hour) {
        ChartElement element;
        // Only 24 evenly spaced positions in hour order for the chart.
        element.date = Date::dateByAddingInterval(today, Date::DurationInterval::day, hour);
        element.value = hours[hour] / (busiest + 1) * scale;
        element.color = color;
        result.elements.append(element);
    }
    return result;
}

} // namespace StatisticsGenerator

#include "app/Classes/charts/ChartGeometry.h"

#include "Plinth/Date.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ChartGeometry {

namespace {

Date::DurationInterval stepOf(DateGroupingMode grouping) {
    switch (grouping) {
    case DateGroupingMode::week:
        return Date::DurationInterval::week;
    case DateGroupingMode::month:
        return Date::DurationInterval::month;
    case DateGroupingMode::day:
        break;
    }
    return Date::DurationInterval::day;
}

} // namespace

int slotCount(const QDateTime& startDate, const QDateTime& endDate, DateGroupingMode grouping) {
    if (!startDate.isValid() || !endDate.isValid() || endDate < startDate)
        return 0;
    qint64 count = 0;
    switch (grouping) {
    case DateGroupingMode::day:
        count = Date::numberOfDaysUntilDate(startDate, endDate);
        break;
    case DateGroupingMode::week:
        count = Date::numberOfWeeksUntilDate(startDate, Date::endOfWeek(endDate));
        break;
    case DateGroupingMode::month:
        count = Date::numberOfMonthsUntilDate(startDate, Date::endOfMonth(endDate));
        break;
    }
    return int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
}

std::optional<int> elementIndex(const QDateTime& date, const QDateTime& startDate, const QDateTime& endDate,
                                DateGroupingMode grouping) {
    if (!date.isValid() || !startDate.isValid() || !endDate.isValid())
        return std::nullopt;
    const qint64 seconds = date.toSecsSinceEpoch();
    if (seconds < startDate.toSecsSinceEpoch() || seconds > endDate.toSecsSinceEpoch())
        return std::nullopt;
    qint64 k = 0;
    switch (grouping) {
    case DateGroupingMode::day:
        k = Date::numberOfDaysUntilDate(startDate, date);
        break;
    case DateGroupingMode::week:
        k = Date::numberOfWeeksUntilDate(Date::startOfWeek(startDate), Date::endOfWeek(date));
        break;
    case DateGroupingMode::month:
        k = Date::numberOfMonthsUntilDate(Date::startOfMonth(startDate), Date::endOfMonth(date));
        break;
    }
    return int(std::max<qint64>(k - 1, 0));
}

SlotIndex::SlotIndex(const QDateTime& startDate, const QDateTime& endDate, DateGroupingMode grouping) {
    const int slots = slotCount(startDate, endDate, grouping);
    if (slots <= 0)
        return;
    m_start = startDate.toSecsSinceEpoch();
    m_end = endDate.toSecsSinceEpoch();
    QDateTime first = startDate;
    if (grouping == DateGroupingMode::week)
        first = Date::startOfWeek(startDate);
    else if (grouping == DateGroupingMode::month)
        first = Date::startOfMonth(startDate);
    // Stepping from the middle of the first day keeps every step clear of clock changes.
    const QDateTime anchor = Date::midOfDay(first);
    m_starts.reserve(slots);
    for (int i = 0; i < slots; ++i) {
        const QDateTime inSlot = Date::dateByAddingInterval(anchor, stepOf(grouping), i);
        QDateTime slotStart = Date::startOfDay(inSlot);
        if (grouping == DateGroupingMode::week)
            slotStart = Date::startOfWeek(inSlot);
        else if (grouping == DateGroupingMode::month)
            slotStart = Date::startOfMonth(inSlot);
        m_starts.append(slotStart.toSecsSinceEpoch());
    }
}

std::optional<int> SlotIndex::indexOf(const QDateTime& date) const {
    if (!date.isValid() || m_starts.isEmpty())
        return std::nullopt;
    const qint64 seconds = date.toSecsSinceEpoch();
    if (seconds < m_start || seconds > m_end)
        return std::nullopt;
    const auto after = std::upper_bound(m_starts.cbegin(), m_starts.cend(), seconds);
    return int(std::max<qsizetype>(after - m_starts.cbegin() - 1, 0));
}

const SlotIndex& SlotCache::index(const QDateTime& startDate, const QDateTime& endDate,
                                  DateGroupingMode grouping) {
    if (!m_index || startDate != m_startDate || endDate != m_endDate || grouping != m_grouping) {
        m_index = SlotIndex(startDate, endDate, grouping);
        m_startDate = startDate;
        m_endDate = endDate;
        m_grouping = grouping;
    }
    return *m_index;
}

std::optional<SlotLayout> slotLayout(double availableWidth, int slots) {
    if (slots <= 0 || !(availableWidth > 0))
        return std::nullopt;
    if (slots == 1)
        return SlotLayout{availableWidth * 0.5, availableWidth * 0.25};
    const double width = std::round(std::min(availableWidth / slots * 0.7, 50.0));
    return SlotLayout{width, (availableWidth - width * slots) / (slots - 1) + 1e-16};
}

double elementStart(double leftPadding, double elementWidth, double elementSpacing, int index, int count) {
    if (count == 1)
        return leftPadding + elementSpacing;
    return leftPadding + (elementWidth + elementSpacing) * index;
}

QList<QDateTime> slotDates(const QDateTime& startDate, DateGroupingMode grouping, int slots) {
    QList<QDateTime> dates;
    dates.reserve(slots);
    for (int i = 0; i < slots; ++i)
        dates.append(Date::dateByAddingInterval(startDate, stepOf(grouping), i));
    return dates;
}

ValueRange valueRange(const QList<ChartElement>& elements, bool stacksValues, const QDateTime& startDate,
                      const QDateTime& endDate, DateGroupingMode grouping, int slots) {
    double minimum = 0;
    double maximum = std::numeric_limits<double>::min();
    const auto take = [&](double value) {
        if (value < minimum)
            minimum = value;
        if (!(value < maximum))
            maximum = value;
    };
    if (!stacksValues) {
        for (const ChartElement& element : elements) {
            if (isDrawable(element))
                take(element.value);
        }
    } else {
        QList<double> sums(std::max(slots, 0), 0.0);
        const SlotIndex slotIndex(startDate, endDate, grouping);
        for (const ChartElement& element : elements) {
            if (!isDrawable(element))
                continue;
            const std::optional<int> index = slotIndex.indexOf(element.date);
            if (index && *index < sums.size())
                sums[*index] += element.value;
        }
        for (double sum : sums)
            take(sum);
    }
    return {minimum, maximum * 1.1};
}

QList<ValueLine> valueLines(double minValue, double maxValue, double axisHeight, double lineHeight,
                            bool money) {
    QList<ValueLine> lines;
    const double range = maxValue - minValue;
    if (!std::isfinite(range) || range <= 1.0 || !(axisHeight > 0) || !(lineHeight > 0))
        return lines;
    const double most = std::min(std::ceil(axisHeight / lineHeight * 0.5), 6.0);
    const double base = money ? 100.0 : 3600.0;
    double step = range / base >= 2 ? base : (money ? 10.0 : 900.0);
    while (range / step > most)
        step *= 2;
    step = std::min(step, range);
    const auto count = qint64(range / step);
    for (qint64 i = 1; i <= count; ++i) {
        const double y = std::round(axisHeight - (step / range * axisHeight) * double(i));
        if (y - lineHeight > 0)
            lines.append({minValue + step * double(i), y});
    }
    return lines;
}

DateLabelPlan dateLabelPlan(double elementWidth, double fontSize, double sampleWidthAtSize,
                            double sampleWidthAtSmallSize) {
    if (!(elementWidth < sampleWidthAtSize))
        return {fontSize, false};
    return {smallLabelFontSize, elementWidth < sampleWidthAtSmallSize};
}

bool hourLabelShown(int index, bool sampleFits) {
    return index % 4 == 0 && (sampleFits || index % 8 != 0);
}

qint64 monthSpan(const QDateTime& first, const QDateTime& last) {
    return Date::numberOfMonthsUntilDate(first, last);
}

Period currentPeriod(const QDateTime& now, DateGroupingMode grouping) {
    switch (grouping) {
    case DateGroupingMode::week:
        return {Date::startOfWeek(now), Date::endOfWeek(now)};
    case DateGroupingMode::month:
        return {Date::startOfMonth(now), Date::endOfMonth(now)};
    case DateGroupingMode::day:
        break;
    }
    return {Date::startOfDay(now), Date::endOfDay(now)};
}

} // namespace ChartGeometry

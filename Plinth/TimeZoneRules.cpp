#include "Plinth/TimeZoneRules.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 DayMSecs = 86'400'000;
// Fifty years each way: one lookup of the changes serves any program's date range.
constexpr qint64 HalfWindowMSecs = 50 * 366 * DayMSecs;
// Steps of a week find every change of a zone's rule for years to come: those rules change
// the clocks twice a year at most, and every year alike, so that a rule without a change in
// its first year keeps one offset.
constexpr qint64 RuleStepMSecs = 7 * DayMSecs;
constexpr qint64 RuleYearMSecs = 366 * DayMSecs;

QDateTime utcDateTime(qint64 msecsSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, QTimeZone::utc());
}

qint64 saturatingAdd(qint64 value, qint64 delta) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    if (delta > 0 && value > max - delta)
        return max;
    if (delta < 0 && value < min - delta)
        return min;
    return value + delta;
}

} // namespace

TimeZoneRules::TimeZoneRules(const QTimeZone& zone) : m_zone(zone) {}

int TimeZoneRules::offsetAt(qint64 msecsSinceEpoch) {
    if (msecsSinceEpoch < m_from || msecsSinceEpoch >= m_to)
        cover(msecsSinceEpoch);
    if (msecsSinceEpoch >= m_listedUntil && !m_ruleFollowed)
        followRule();
    const auto next = firstChangeAfter(msecsSinceEpoch);
    return next == m_changes.begin() ? m_offsetBefore : std::prev(next)->offset;
}

qint64 TimeZoneRules::instantOf(qint64 localMSecs, std::optional<int> preferredOffset, SkippedTime skipped) {
    // The offsets a day either side; no zone changes its clocks twice within two days.
    const int before = offsetAt(saturatingAdd(localMSecs, -DayMSecs));
    const int after = offsetAt(saturatingAdd(localMSecs, DayMSecs));
    const qint64 withBefore = saturatingAdd(localMSecs, -qint64(before) * 1000);
    const qint64 withAfter = saturatingAdd(localMSecs, -qint64(after) * 1000);
    const bool beforeHolds = offsetAt(withBefore) == before;
    const bool afterHolds = offsetAt(withAfter) == after;
    if (beforeHolds && afterHolds && withBefore != withAfter) {
        // Shown twice: clocks went back, so the offset before is the larger one.
        if (preferredOffset == after)
            return std::max(withBefore, withAfter);
        return std::min(withBefore, withAfter);
    }
    if (beforeHolds)
        return withBefore;
    if (afterHolds)
        return withAfter;
    // Skipped: clocks went forward between the two readings, and the offset before is the
    // smaller one; the gap ends at that change.
    if (skipped == SkippedTime::movedOnByTheGap)
        return withBefore;
    const auto change = firstChangeAfter(std::min(withBefore, withAfter));
    return change == m_changes.end() ? withBefore : change->at;
}

void TimeZoneRules::cover(qint64 msecsSinceEpoch) {
    m_from = saturatingAdd(msecsSinceEpoch, -HalfWindowMSecs);
    m_to = saturatingAdd(msecsSinceEpoch, HalfWindowMSecs);
    m_offsetBefore = systemOffsetAt(m_from);
    m_changes.clear();
    // Qt's list of changes ends where the zone file's own list does (2037), though the zone's
    // rule goes on, and may hold a change that changes nothing there: a listed change counts
    // when the zone's offsets on its two sides differ, and after the last one listed the
    // changes are found in the offsets themselves.
    qint64 listedUntil = m_from;
    for (const QTimeZone::OffsetData& change : m_zone.transitions(utcDateTime(m_from), utcDateTime(m_to))) {
        const qint64 at = change.atUtc.toMSecsSinceEpoch();
        const int offset = systemOffsetAt(at);
        if (offset != systemOffsetAt(at - 1))
            m_changes.push_back({at, offset});
        listedUntil = std::max(listedUntil, at);
    }
    m_listedUntil = listedUntil;
    m_ruleFollowed = false;
}

void TimeZoneRules::followRule() {
    m_ruleFollowed = true;
    int offset = systemOffsetAt(m_listedUntil);
    const size_t listed = m_changes.size();
    for (qint64 at = m_listedUntil; at < m_to;) {
        if (m_changes.size() == listed && at - m_listedUntil >= RuleYearMSecs)
            break;
        const qint64 next = std::min(saturatingAdd(at, RuleStepMSecs), m_to);
        const int nextOffset = systemOffsetAt(next);
        if (nextOffset != offset)
            m_changes.push_back({changeBetween(at, next), nextOffset});
        at = next;
        offset = nextOffset;
    }
}

int TimeZoneRules::systemOffsetAt(qint64 msecsSinceEpoch) const {
    return m_zone.offsetFromUtc(utcDateTime(msecsSinceEpoch));
}

qint64 TimeZoneRules::changeBetween(qint64 from, qint64 to) const {
    // The offset at `from` holds before the change, the one at `to` from the change on.
    const int before = systemOffsetAt(from);
    while (to - from > 1) {
        const qint64 middle = from + (to - from) / 2;
        if (systemOffsetAt(middle) == before)
            from = middle;
        else
            to = middle;
    }
    return to;
}

std::vector<TimeZoneRules::Change>::const_iterator
TimeZoneRules::firstChangeAfter(qint64 msecsSinceEpoch) const {
    return std::upper_bound(m_changes.begin(), m_changes.end(), msecsSinceEpoch,
                            [](qint64 value, const Change& change) { return value < change.at; });
}

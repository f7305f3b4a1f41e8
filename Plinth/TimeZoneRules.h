#pragma once

#include <QtCore/QTimeZone>

#include <optional>
#include <vector>

// The offsets of one time zone from UTC under the system's zone rules (QTimeZone reads
// the system's time-zone database). The changes of a century around the instants asked
// about are kept at hand, so that a lookup is a binary search. One thread at a time.
class TimeZoneRules {
public:
    explicit TimeZoneRules(const QTimeZone& zone);

    // Seconds east of UTC in force at the instant.
    int offsetAt(qint64 msecsSinceEpoch);
    // The first instant at which the zone's clocks reach the wall-clock time `localMSecs`
    // (milliseconds counted as if the zone were UTC): of a time shown twice the first pass,
    // or the second when `preferredOffset` is its offset; of a time skipped, the end of the gap.
    qint64 instantOf(qint64 localMSecs, std::optional<int> preferredOffset = std::nullopt);

private:
    struct Change {
        qint64 at;
        int offset;
    };

    void cover(qint64 msecsSinceEpoch);
    std::vector<Change>::const_iterator firstChangeAfter(qint64 msecsSinceEpoch) const;

    QTimeZone m_zone;
    qint64 m_from = 0;
    qint64 m_to = 0;
    int m_offsetBefore = 0;
    std::vector<Change> m_changes;
};

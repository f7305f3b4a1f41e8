#pragma once

#include <QtCore/QTimeZone>

#include <optional>
#include <vector>

// The offsets of one time zone from UTC under the system's zone rules (QTimeZone reads
// the system's time-zone database). The changes of a century around the instants asked
// about are kept at hand, so that a lookup is a binary search. One thread at a time.
// The years after the zone file's own list are worked out only when a lookup reaches them:
// that costs thousands of slow readings, and most programs never look that far.
class TimeZoneRules {
public:
    // What a wall-clock time that the clocks skip stands for.
    enum class SkippedTime {
        // The time read with the offset before the change: on by the gap's length, so 02:30
        // is 03:30 where the clocks go from 02:00 to 03:00, as calendar steps and iCalendar
        // read it.
        movedOnByTheGap,
        // The first instant after the gap, as a day or a period starts.
        endOfTheGap,
    };

    explicit TimeZoneRules(const QTimeZone& zone);

    // Seconds east of UTC in force at the instant.
    int offsetAt(qint64 msecsSinceEpoch);
    // The instant at which the zone's clocks show the wall-clock time `localMSecs`
    // (milliseconds counted as if the zone were UTC): of a time shown twice the first pass,
    // or the second when `preferredOffset` is its offset; of a time skipped, as `skipped` says.
    qint64 instantOf(qint64 localMSecs, std::optional<int> preferredOffset = std::nullopt,
                     SkippedTime skipped = SkippedTime::movedOnByTheGap);

private:
    struct Change {
        qint64 at;
        int offset;
    };

    void cover(qint64 msecsSinceEpoch);
    // Finds the changes after the listed ones, up to the end of the window.
    void followRule();
    // What the system's zone data says, asked of Qt.
    int systemOffsetAt(qint64 msecsSinceEpoch) const;
    // The first millisecond after `from`, up to `to`, at which the offset of `to` holds.
    qint64 changeBetween(qint64 from, qint64 to) const;
    std::vector<Change>::const_iterator firstChangeAfter(qint64 msecsSinceEpoch) const;

    QTimeZone m_zone;
    qint64 m_from = 0;
    qint64 m_to = 0;
    int m_offsetBefore = 0;
    qint64 m_listedUntil = 0;
    bool m_ruleFollowed = false;
    std::vector<Change> m_changes;
};

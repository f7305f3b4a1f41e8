#pragma once

#include "platform/calendar/CalendarRecords.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <optional>

// iCalendar files of one event or to-do, read and written with libical.
namespace CalendarFile {

// A file's event read once, to be asked for several ranges.
struct EventFile {
    // As readEvent gives it.
    std::optional<CalendarEvent> event;
    // A recurring event's occurrences are worked out from its text for each range.
    bool repeats = false;
    // The event's start and end in milliseconds since 1970 (none when invalid), so that a
    // range is checked without time-zone arithmetic.
    std::optional<qint64> start;
    std::optional<qint64> end;
};

// The first event of the file that is no changed occurrence of another; nothing when the
// file holds none or does not parse.
std::optional<CalendarEvent> readEvent(const QByteArray& text);
EventFile readEventFile(const QByteArray& text);
// The event of the file when it overlaps [start, end); for a recurring event each of its
// occurrences that does, with excluded dates left out and changed occurrences as changed.
// An invalid bound leaves that side open.
QList<CalendarEvent> readEvents(const QByteArray& text, const QDateTime& start, const QDateTime& end);
// The same for a file read before.
QList<CalendarEvent> eventsIn(const EventFile& file, const QDateTime& start, const QDateTime& end);
std::optional<CalendarReminder> readReminder(const QByteArray& text);

// The file for `event`: its `original` with only what differs from it rewritten, or a new
// calendar. An occurrence of a recurring event is written as a changed copy of that one
// occurrence. Changed times are written in the event's time zone (UTC for a timed event
// without one), all-day events as dates with an exclusive end day. LAST-MODIFIED is the
// event's `lastModifiedDate`, now when it has none.
QByteArray writeEvent(const CalendarEvent& event);
// The file without one occurrence of its recurring event: that date excluded, a changed
// copy of it dropped. Nothing when the file holds no recurring event.
std::optional<QByteArray> removeOccurrence(const QByteArray& text, const QDateTime& occurrenceDate);

} // namespace CalendarFile

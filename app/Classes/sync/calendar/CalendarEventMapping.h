#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

class ATaskRecord;
class CalendarStore;
struct CalendarEvent;

// How one record and the calendar event that mirrors it are reconciled. The event links
// back through its URL, "velt://time_entry/" and the record's unique identifier. Runs in
// the context of the record, inside a calendar sync run.
namespace CalendarEventMapping {

inline const QString LinkPrefix = QStringLiteral("velt://time_entry/");
// The two-way window: 90 days back, 7 days ahead.
inline constexpr qint64 SecondsBack = 7'776'000;
inline constexpr qint64 SecondsAhead = 604'800;

// The two-way window around one reading of the clock, in milliseconds since 1970: a run
// holds thousands of records against it.
struct Window {
    explicit Window(const QDateTime& now);
    qint64 from = 0;
    qint64 to = 0;
};

// The record has a start, an end and a last change, and overlaps the two-way window.
bool isReconcilable(const ATaskRecord& record, const Window& window);
// Only an absence whose start and end fall on different days is an all-day event.
bool isAllDayEvent(const ATaskRecord& record);
// "Design: Logo (Acme)" for a record of a task, the kind of absence and its note for an
// absence, empty otherwise.
QString title(const ATaskRecord& record);
// The text after the last "/" of the event's link; none without link or text.
std::optional<QString> calendarEventRecordID(const CalendarEvent& event);

// Reconciles the pair: with `forceUpdateCalendar` (the record has a pending change) the
// record overwrites the event, also when the change moved the record out of the window
// that holds the event; otherwise the newer side wins when they differ by more than a
// minute in start or end or in their trimmed notes. The event is handed to `store`, and
// the record's last change becomes the event's. True when the pair was written.
bool syncItem(CalendarEvent& event, ATaskRecord& record, bool forceUpdateCalendar, CalendarStore& store,
              const Window& window);

// A new event in the calendar for a record that has none, written from the record; none
// when the calendar is gone or the record lies outside the two-way window (then the
// record is left as it is).
std::optional<CalendarEvent> createEvent(ATaskRecord& record, const QString& calendarIdentifier,
                                         CalendarStore& store, const Window& window);

} // namespace CalendarEventMapping

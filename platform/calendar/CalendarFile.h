#pragma once

#include "platform/calendar/CalendarRecords.h"

#include <QtCore/QByteArray>

#include <optional>

// iCalendar files of one event or to-do, read and written with libical.
namespace CalendarFile {

// The first event of the file that is no changed occurrence of another; nothing when the
// file holds none or does not parse.
std::optional<CalendarEvent> readEvent(const QByteArray& text);
std::optional<CalendarReminder> readReminder(const QByteArray& text);

// The file for `event`: its `original` with the edited properties replaced, or a new calendar.
// Times are written in UTC, all-day events as dates with an exclusive end day.
QByteArray writeEvent(const CalendarEvent& event);

} // namespace CalendarFile

#pragma once

#include <QtCore/QByteArray>

// Calendar files that the calendar tests share.
namespace CalendarFixtures {

// Weekly from 12 March 2024, 09:00 in Berlin, six times, across the change to summer time on
// 31 March: 2 April is excluded and 9 April moved to 10 April, 14:00.
inline const QByteArray WeeklyEvent = "BEGIN:VCALENDAR\r\n"
                                      "VERSION:2.0\r\n"
                                      "PRODID:-//Other//Tool//EN\r\n"
                                      "BEGIN:VTIMEZONE\r\n"
                                      "TZID:Europe/Berlin\r\n"
                                      "BEGIN:DAYLIGHT\r\n"
                                      "TZOFFSETFROM:+0100\r\n"
                                      "TZOFFSETTO:+0200\r\n"
                                      "DTSTART:19700329T020000\r\n"
                                      "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                                      "END:DAYLIGHT\r\n"
                                      "BEGIN:STANDARD\r\n"
                                      "TZOFFSETFROM:+0200\r\n"
                                      "TZOFFSETTO:+0100\r\n"
                                      "DTSTART:19701025T030000\r\n"
                                      "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                                      "END:STANDARD\r\n"
                                      "END:VTIMEZONE\r\n"
                                      "BEGIN:VEVENT\r\n"
                                      "UID:weekly-1@example.test\r\n"
                                      "DTSTAMP:20240101T000000Z\r\n"
                                      "DTSTART;TZID=Europe/Berlin:20240312T090000\r\n"
                                      "DTEND;TZID=Europe/Berlin:20240312T100000\r\n"
                                      "RRULE:FREQ=WEEKLY;COUNT=6\r\n"
                                      "EXDATE;TZID=Europe/Berlin:20240402T090000\r\n"
                                      "SUMMARY:Planning\r\n"
                                      "END:VEVENT\r\n"
                                      "BEGIN:VEVENT\r\n"
                                      "UID:weekly-1@example.test\r\n"
                                      "DTSTAMP:20240101T000000Z\r\n"
                                      "RECURRENCE-ID;TZID=Europe/Berlin:20240409T090000\r\n"
                                      "DTSTART;TZID=Europe/Berlin:20240410T140000\r\n"
                                      "DTEND;TZID=Europe/Berlin:20240410T150000\r\n"
                                      "SUMMARY:Planning (moved)\r\n"
                                      "END:VEVENT\r\n"
                                      "END:VCALENDAR\r\n";

} // namespace CalendarFixtures

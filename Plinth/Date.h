#pragma once

#include "Plinth/DateCalendar.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <optional>

// Calendar arithmetic on points in time. Every operation works through the one shared
// calendar, read at the moment of the call, so that changing it (another first weekday,
// for example) moves every week boundary of the program at once. Composed dates carry
// whole seconds. A period starts at the first instant of its first day and ends one second
// before the next period starts (23:59:59 on most days), so that every instant lies in one
// day, week, month, quarter and year: where the clocks went back over midnight, the second
// pass of the late hour belongs to the next day. A wall-clock time that the clocks
// skip, whether set or reached by a calendar step, moves on by the gap's length.
namespace Date {

enum class DurationInterval { year = 0, quarter = 1, month = 2, week = 3, day = 4 };
// None outside 0 to 4.
std::optional<DurationInterval> durationIntervalFromRawValue(int rawValue);

// The shared calendar: the user's calendar until the application environment (or a test)
// sets another one. Reading gives a copy; changing it means setting it again.
DateCalendar calendar();
void setCalendar(const DateCalendar& calendar);

DateComponents dateComponentsFromDate(const QDateTime& date);

QDateTime startOfDay(const QDateTime& date);
QDateTime midOfDay(const QDateTime& date);
QDateTime endOfDay(const QDateTime& date);
QDateTime startOfStandardWorkingDay(const QDateTime& date);
QDateTime endOfStandardWorkingDay(const QDateTime& date);
QDateTime startOfWeek(const QDateTime& date);
QDateTime endOfWeek(const QDateTime& date);
QDateTime startOfMonth(const QDateTime& date);
QDateTime endOfMonth(const QDateTime& date);
// 0 (January to March) to 3 (October to December).
int quarter(const QDateTime& date);
QDateTime startOfQuarter(const QDateTime& date);
QDateTime endOfQuarter(const QDateTime& date);
QDateTime startOfYear(const QDateTime& date);
QDateTime endOfYear(const QDateTime& date);
int calendarWeek(const QDateTime& date);

// Moved by `multiplier` intervals (negative steps back); a day beyond the target month's
// end becomes its last day. Multiplier 0 gives the very same instant.
QDateTime dateByAddingInterval(const QDateTime& date, DurationInterval interval, qint64 multiplier);
// Calls `handler` with 12:00:00 of every day from `date`'s day through `to`'s day, in order.
void loopDays(const QDateTime& date, const QDateTime& to,
              const std::function<void(const QDateTime&)>& handler);

// Calendar days from `date`'s day to `until`'s day: 0 for the same day, -1 for the day before.
qint64 numberOfDaysBetweenNotIncludingTime(const QDateTime& date, const QDateTime& until);
// Counts that include both ends: the same day is 1 day, the day before 0.
qint64 numberOfDaysUntilDate(const QDateTime& date, const QDateTime& other);
qint64 numberOfWeeksUntilDate(const QDateTime& date, const QDateTime& other);
qint64 numberOfMonthsUntilDate(const QDateTime& date, const QDateTime& other);

// By the locale's weekend days.
bool isWeekendDate(const QDateTime& date);
// Saturday and Sunday of the Gregorian week, whatever the locale's weekend.
bool isFirstWeekendDay(const QDateTime& date);
bool isLastWeekendDay(const QDateTime& date);
bool isTodayDate(const QDateTime& date);
bool isPastDate(const QDateTime& date);
bool isSameDayDate(const QDateTime& date, const QDateTime& other);
// Same week number in the same week-based year.
bool isSameWeekDate(const QDateTime& date, const QDateTime& other);
bool isSameMonthDate(const QDateTime& date, const QDateTime& other);
bool isSameYearDate(const QDateTime& date, const QDateTime& other);

// Whether the second is not 0 (fractions of a second do not count).
bool hasSeconds(const QDateTime& date);
// To the nearest whole minute: 30 seconds and more round up.
QDateTime dateByRoundingSeconds(const QDateTime& date);
QDateTime dateByClippingSeconds(const QDateTime& date);
// To the nearest whole hour: half past rounds up.
QDateTime nearestHour(const QDateTime& date);

// The locale's best pattern for an ICU skeleton ("j", "yMMMd"), worked out once per thread
// for each locale and skeleton: making a pattern generator loads the locale's pattern data,
// which takes milliseconds. None when ICU has none.
std::optional<QString> bestPattern(const QByteArray& icuLocaleName, const QString& skeleton);

// Whether the current locale shows a 12-hour clock.
bool usesAMPMFormat();
// "h" (1 to 12) for a 12-hour clock, else "H" (0 to 23).
QString hourFormatRespectingLocale();

} // namespace Date

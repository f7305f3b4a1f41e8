#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <memory>
#include <optional>

// Calendar fields of a point in time. Months and days count from 1; weekdays run from
// 1 (Sunday) to 7 (Saturday) whatever the first weekday is.
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
    int weekdayOrdinal = 0;
    int weekOfYear = 0;
    int yearForWeekOfYear = 0;
};

// A Gregorian calendar with week rules (first weekday, minimum days in the first week)
// and a time zone under the system's zone rules. A value type: copies are cheap and
// independent.
//
// Left unset, the locale and the time zone are read at every call (the default QLocale
// and the system time zone), so that later changes of either apply at once; the first
// weekday and the minimum days then come from that locale.
class DateCalendar {
public:
    enum class Unit { Year, Month, WeekOfYear, Day, Hour, Minute, Second };

    struct WeekdayRange {
        int first;
        int count;
    };

    DateCalendar();
    static DateCalendar autoupdatingCurrent();
    // The system zone's id, asked of the system at most once a second per thread (Qt reads
    // /etc/localtime each time when TZ is unset); a change of TZ shows at once.
    static QByteArray systemTimeZoneId();

    // 1 (Sunday) to 7 (Saturday).
    int firstWeekday() const;
    void setFirstWeekday(int weekday);
    int minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(int days);
    QTimeZone timeZone() const;
    void setTimeZone(const QTimeZone& zone);
    QLocale locale() const;
    void setLocale(const QLocale& locale);

    DateComponents components(const QDateTime& date) const;
    // The second of the minute that the zone's clocks show: `components(date).second`
    // without working out the other fields.
    int second(const QDateTime& date) const;
    // Composes year, month, day, hour, minute and second leniently: month 13 is January of
    // the next year, day 0 the last day of the month before, minute 60 the next hour. The
    // week fields are ignored. The result has whole seconds. A wall-clock time that the zone
    // shows twice is its first pass; one that it skips moves on by the gap's length (02:30
    // is 03:30 where the clocks go from 02:00 to 03:00).
    QDateTime date(const DateComponents& components) const;
    // The first instant of the date that year, month and day compose leniently (the time
    // fields are ignored): 00:00:00, or the end of the gap where the clocks skip midnight.
    QDateTime startOfDay(const DateComponents& components) const;
    // Adds without wrapping: an overflow carries into the larger units, and a day beyond the
    // target month's end is clamped to its last day; hours, minutes and seconds are lengths
    // of time. A wall-clock time shown twice keeps the pass of `date`; one skipped moves on
    // by the gap's length, whichever way the step went. None when the value leaves the
    // calendar.
    std::optional<QDateTime> dateByAdding(Unit unit, qint64 value, const QDateTime& date) const;
    // Whole units from `from` to `to`, negative when `to` is earlier.
    qint64 difference(Unit unit, const QDateTime& from, const QDateTime& to) const;
    // Years, months, days, hours, minutes and seconds from `from` to `to`, each what the
    // larger units leave over, all with the same sign.
    DateComponents differenceComponents(const QDateTime& from, const QDateTime& to) const;
    int numberOfDaysInMonth(const QDateTime& date) const;
    // Calendar dates from `from`'s to `to`'s: 0 on the same date, -1 for the date before,
    // however long the days between were.
    qint64 calendarDaysBetween(const QDateTime& from, const QDateTime& to) const;
    // The first instant of the day whose period holds the instant: of its date, or of the
    // next date for the second pass of a late hour where the clocks went back over midnight.
    QDateTime startOfDay(const QDateTime& date) const;
    // The first instant of the first day (by the first weekday) of the week that holds the
    // instant's day.
    QDateTime startOfWeek(const QDateTime& date) const;
    // By the locale's weekend days.
    bool isDateInWeekend(const QDateTime& date) const;
    bool isDateInToday(const QDateTime& date) const;
    WeekdayRange maximumWeekdayRange() const;

private:
    friend class DateCalendarAccess;
    struct Settings;
    std::shared_ptr<const Settings> d;
};

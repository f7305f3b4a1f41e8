#include "Plinth/Date.h"

#include "Plinth/Clock.h"
#include "Plinth/LocaleHelpers.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>

#include <unicode/dtptngen.h>

#include <cmath>
#include <mutex>
#include <utility>

namespace {

std::mutex& calendarMutex() {
    static std::mutex mutex;
    return mutex;
}

DateCalendar& sharedCalendar() {
    static DateCalendar calendar = DateCalendar::autoupdatingCurrent();
    return calendar;
}

// The date's components with the time set to hour:minute:00.
QDateTime dateBySetting(const DateCalendar& calendar, DateComponents c, int hour, int minute) {
    c.hour = hour;
    c.minute = minute;
    c.second = 0;
    return calendar.date(c);
}

QDateTime dateBySetting(const QDateTime& date, int hour, int minute) {
    const DateCalendar calendar = Date::calendar();
    return dateBySetting(calendar, calendar.components(date), hour, minute);
}

// The first instant of month `month` of the year in `c`, leniently composed: month 13 is
// January of the next year.
QDateTime startOfMonthInYear(const DateCalendar& calendar, DateComponents c, int month) {
    c.month = month;
    c.day = 1;
    return calendar.startOfDay(c);
}

// The fields of the first instant of the instant's day: the day, month and year an instant
// belongs to. They differ from its own only in the second pass of a late hour where the
// clocks went back over midnight, which comes after the next day's start.
DateComponents periodComponents(const DateCalendar& calendar, const QDateTime& date) {
    return calendar.components(calendar.startOfDay(date));
}

int quarterOfMonth(int month) {
    return (month - 1) / 3;
}

// A period ends one second before the next one starts: 23:59:59 on most days, but the
// second pass of 23:59:59 where the clocks go back at midnight, so that every instant lies
// in a period.
QDateTime lastSecondBefore(const QDateTime& nextStart) {
    return nextStart.addSecs(-1);
}

// Rounding moves the instant rather than composing the rounded wall-clock time anew, so
// that a time in the repeated autumn hour stays in its pass of that hour.
QDateTime wholeSecondMovedBy(const QDateTime& date, qint64 seconds) {
    const qint64 fraction = date.toMSecsSinceEpoch() % 1000;
    return date.addMSecs(seconds * 1000 - (fraction < 0 ? fraction + 1000 : fraction));
}

QDateTime noon(const DateCalendar& calendar, const QDateTime& date) {
    return dateBySetting(calendar, calendar.components(date), 12, 0);
}

qint64 inclusiveCount(DateCalendar::Unit unit, const QDateTime& date, const QDateTime& other) {
    const DateCalendar calendar = Date::calendar();
    return calendar.difference(unit, noon(calendar, date), noon(calendar, other)) + 1;
}

QString hourPattern() {
    return Date::bestPattern(LocaleHelpers::icuLocaleName(), QStringLiteral("j")).value_or(QString());
}

} // namespace

namespace Date {

std::optional<DurationInterval> durationIntervalFromRawValue(int rawValue) {
    if (rawValue < int(DurationInterval::year) || rawValue > int(DurationInterval::day))
        return std::nullopt;
    return DurationInterval(rawValue);
}

DateCalendar calendar() {
    std::lock_guard lock(calendarMutex());
    return sharedCalendar();
}

void setCalendar(const DateCalendar& calendar) {
    std::lock_guard lock(calendarMutex());
    sharedCalendar() = calendar;
}

DateComponents dateComponentsFromDate(const QDateTime& date) {
    return calendar().components(date);
}

QDateTime startOfDay(const QDateTime& date) {
    return calendar().startOfDay(date);
}

QDateTime midOfDay(const QDateTime& date) {
    return dateBySetting(date, 12, 0);
}

QDateTime endOfDay(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    DateComponents next = periodComponents(calendar, date);
    ++next.day;
    return lastSecondBefore(calendar.startOfDay(next));
}

QDateTime startOfStandardWorkingDay(const QDateTime& date) {
    return dateBySetting(date, 9, 0);
}

QDateTime endOfStandardWorkingDay(const QDateTime& date) {
    return dateBySetting(date, 18, 0);
}

QDateTime startOfWeek(const QDateTime& date) {
    return calendar().startOfWeek(date);
}

QDateTime endOfWeek(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    DateComponents next = calendar.components(calendar.startOfWeek(date));
    next.day += 7;
    return lastSecondBefore(calendar.startOfDay(next));
}

QDateTime startOfMonth(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    const DateComponents c = periodComponents(calendar, date);
    return startOfMonthInYear(calendar, c, c.month);
}

QDateTime endOfMonth(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    const DateComponents c = periodComponents(calendar, date);
    return lastSecondBefore(startOfMonthInYear(calendar, c, c.month + 1));
}

int quarter(const QDateTime& date) {
    return quarterOfMonth(calendar().components(date).month);
}

QDateTime startOfQuarter(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    const DateComponents c = periodComponents(calendar, date);
    return startOfMonthInYear(calendar, c, 3 * quarterOfMonth(c.month) + 1);
}

QDateTime endOfQuarter(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    const DateComponents c = periodComponents(calendar, date);
    return lastSecondBefore(startOfMonthInYear(calendar, c, 3 * (quarterOfMonth(c.month) + 1) + 1));
}

QDateTime startOfYear(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    return startOfMonthInYear(calendar, periodComponents(calendar, date), 1);
}

QDateTime endOfYear(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    return lastSecondBefore(startOfMonthInYear(calendar, periodComponents(calendar, date), 13));
}

int calendarWeek(const QDateTime& date) {
    return calendar().components(date).weekOfYear;
}

QDateTime dateByAddingInterval(const QDateTime& date, DurationInterval interval, qint64 multiplier) {
    if (multiplier == 0)
        return date;
    DateCalendar::Unit unit = DateCalendar::Unit::Day;
    qint64 value = multiplier;
    switch (interval) {
    case DurationInterval::year:
        unit = DateCalendar::Unit::Year;
        break;
    case DurationInterval::quarter:
        unit = DateCalendar::Unit::Month;
        value = 3 * multiplier;
        break;
    case DurationInterval::month:
        unit = DateCalendar::Unit::Month;
        break;
    case DurationInterval::week:
        value = 7 * multiplier;
        break;
    case DurationInterval::day:
        break;
    }
    return calendar().dateByAdding(unit, value, date).value_or(Clock::now());
}

void loopDays(const QDateTime& date, const QDateTime& to,
              const std::function<void(const QDateTime&)>& handler) {
    const DateCalendar calendar = Date::calendar();
    QDateTime current = noon(calendar, date);
    const QDateTime last = endOfDay(to);
    while (current < last) {
        handler(current);
        current = calendar.dateByAdding(DateCalendar::Unit::Day, 1, current).value_or(Clock::now());
    }
}

qint64 numberOfDaysBetweenNotIncludingTime(const QDateTime& date, const QDateTime& until) {
    // Whole days counted from the day's start would miss one where a day starts after 00:00.
    return calendar().calendarDaysBetween(date, until);
}

qint64 numberOfDaysUntilDate(const QDateTime& date, const QDateTime& other) {
    return inclusiveCount(DateCalendar::Unit::Day, date, other);
}

qint64 numberOfWeeksUntilDate(const QDateTime& date, const QDateTime& other) {
    return inclusiveCount(DateCalendar::Unit::WeekOfYear, date, other);
}

qint64 numberOfMonthsUntilDate(const QDateTime& date, const QDateTime& other) {
    return inclusiveCount(DateCalendar::Unit::Month, date, other);
}

bool isWeekendDate(const QDateTime& date) {
    return calendar().isDateInWeekend(date);
}

bool isFirstWeekendDay(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    return calendar.components(date).weekday == calendar.maximumWeekdayRange().count;
}

bool isLastWeekendDay(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    return calendar.components(date).weekday == calendar.maximumWeekdayRange().first;
}

bool isTodayDate(const QDateTime& date) {
    return calendar().isDateInToday(date);
}

bool isPastDate(const QDateTime& date) {
    return date < Clock::now();
}

bool isSameDayDate(const QDateTime& date, const QDateTime& other) {
    return calendar().calendarDaysBetween(date, other) == 0;
}

bool isSameWeekDate(const QDateTime& date, const QDateTime& other) {
    // Week 5 of one year is not week 5 of the next: the week-based year must match too.
    const DateCalendar calendar = Date::calendar();
    const DateComponents a = calendar.components(date);
    const DateComponents b = calendar.components(other);
    return a.weekOfYear == b.weekOfYear && a.yearForWeekOfYear == b.yearForWeekOfYear;
}

bool isSameMonthDate(const QDateTime& date, const QDateTime& other) {
    const DateCalendar calendar = Date::calendar();
    const DateComponents a = calendar.components(date);
    const DateComponents b = calendar.components(other);
    return a.month == b.month && a.year == b.year;
}

bool isSameYearDate(const QDateTime& date, const QDateTime& other) {
    const DateCalendar calendar = Date::calendar();
    return calendar.components(date).year == calendar.components(other).year;
}

bool hasSeconds(const QDateTime& date) {
    return calendar().second(date) != 0;
}

QDateTime dateByRoundingSeconds(const QDateTime& date) {
    const int second = calendar().components(date).second;
    return wholeSecondMovedBy(date, int(60.0f * std::round(float(second) / 60.0f)) - second);
}

QDateTime dateByClippingSeconds(const QDateTime& date) {
    return wholeSecondMovedBy(date, -calendar().second(date));
}

QDateTime nearestHour(const QDateTime& date) {
    const DateCalendar calendar = Date::calendar();
    DateComponents c = calendar.components(date);
    const int minute = c.minute < 30 ? 0 : 60;
    const QDateTime moved = wholeSecondMovedBy(date, (minute - c.minute) * 60 - c.second);
    // Where the clocks change by half an hour on the way (Lord Howe Island), the moved instant
    // shows half past: the hour is set on the wall clock instead, and one the clocks skip
    // moves on by the gap's length.
    const DateComponents shown = calendar.components(moved);
    if (shown.minute == 0 && shown.second == 0)
        return moved;
    c.minute = minute;
    c.second = 0;
    return calendar.date(c);
}

std::optional<QString> bestPattern(const QByteArray& icuLocaleName, const QString& skeleton) {
    thread_local QHash<std::pair<QByteArray, QString>, QString> known;
    const std::pair key(icuLocaleName, skeleton);
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(icuLocaleName.constData()), status));
    if (U_FAILURE(status))
        return std::nullopt;
    const icu::UnicodeString best = generator->getBestPattern(
        icu::UnicodeString(reinterpret_cast<const char16_t*>(skeleton.utf16()), int32_t(skeleton.size())),
        status);
    if (U_FAILURE(status))
        return std::nullopt;
    return *known.insert(key, QString(reinterpret_cast<const QChar*>(best.getBuffer()), best.length()));
}

bool usesAMPMFormat() {
    return hourPattern().contains(QLatin1Char('a'));
}

QString hourFormatRespectingLocale() {
    return usesAMPMFormat() ? QStringLiteral("h") : QStringLiteral("H");
}

} // namespace Date

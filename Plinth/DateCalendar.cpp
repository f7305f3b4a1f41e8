#include "Plinth/DateCalendar.h"

#include "Plinth/Clock.h"
#include "Plinth/LocaleHelpers.h"
#include "Plinth/TimeZoneRules.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <chrono>
#include <cstdlib>
#include <limits>

struct DateCalendar::Settings {
    std::optional<QTimeZone> timeZone;
    std::optional<QLocale> locale;
    int firstWeekday = 0;
    int minimumDays = 0;
};

namespace {

// What an ICU calendar is made from, with the settings that follow the system resolved.
struct CalendarKey {
    QByteArray localeName;
    int firstWeekday = 0;
    int minimumDays = 0;

    bool operator==(const CalendarKey&) const = default;
};

// ICU's zone data is as old as the ICU build, so the zone arithmetic is done here on the
// system's rules, and ICU works on wall-clock time (its calendar keeps UTC) for what it is
// good at: week rules, lenient composition and adding calendar units.
//
// Making an ICU calendar loads locale data, and one must not be shared between threads:
// each thread keeps the one it used last and remakes it when the settings differ; the
// same for the zone's rules.
struct ThreadCalendar {
    CalendarKey key;
    std::unique_ptr<icu::Calendar> calendar;
    QByteArray zoneId;
    std::optional<TimeZoneRules> rules;

    void use(const CalendarKey& wanted) {
        if (calendar && key == wanted)
            return;
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale(wanted.localeName.constData());
        auto made =
            std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), locale, status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            made = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), status);
        }
        made->setLenient(true);
        if (wanted.firstWeekday >= 1 && wanted.firstWeekday <= 7)
            made->setFirstDayOfWeek(UCalendarDaysOfWeek(wanted.firstWeekday));
        if (wanted.minimumDays >= 1 && wanted.minimumDays <= 7)
            made->setMinimalDaysInFirstWeek(uint8_t(wanted.minimumDays));
        calendar = std::move(made);
        key = wanted;
    }

    void use(const QByteArray& id, const std::optional<QTimeZone>& explicitZone) {
        if (rules && zoneId == id)
            return;
        rules.emplace(explicitZone ? *explicitZone : QTimeZone(id));
        zoneId = id;
    }
};

ThreadCalendar& threadCalendar() {
    thread_local ThreadCalendar calendar;
    return calendar;
}

UCalendarDateFields icuField(DateCalendar::Unit unit) {
    switch (unit) {
    case DateCalendar::Unit::Year:
        return UCAL_YEAR;
    case DateCalendar::Unit::Month:
        return UCAL_MONTH;
    case DateCalendar::Unit::WeekOfYear:
        return UCAL_WEEK_OF_YEAR;
    case DateCalendar::Unit::Day:
        return UCAL_DATE;
    case DateCalendar::Unit::Hour:
        return UCAL_HOUR_OF_DAY;
    case DateCalendar::Unit::Minute:
        return UCAL_MINUTE;
    case DateCalendar::Unit::Second:
        return UCAL_SECOND;
    }
    return UCAL_DATE;
}

// Hours, minutes and seconds are lengths of time; the larger units are steps of the calendar.
std::optional<qint64> fixedLengthMSecs(DateCalendar::Unit unit) {
    switch (unit) {
    case DateCalendar::Unit::Hour:
        return 3'600'000;
    case DateCalendar::Unit::Minute:
        return 60'000;
    case DateCalendar::Unit::Second:
        return 1'000;
    default:
        return std::nullopt;
    }
}

constexpr qint64 DayMSecs = 86'400'000;

qint64 floorDivide(qint64 value, qint64 divisor) {
    const qint64 quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

qint64 floorModulo(qint64 value, qint64 divisor) {
    return value - floorDivide(value, divisor) * divisor;
}

int field(const icu::Calendar& calendar, UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    return calendar.get(field, status);
}

} // namespace

// Resolves the settings that follow the system and hands out this thread's ICU calendar
// and zone rules. Points in time go to ICU as wall-clock milliseconds and come back
// through the zone's rules.
class DateCalendarAccess {
public:
    explicit DateCalendarAccess(const DateCalendar::Settings& settings)
        : m_settings(settings), m_thread(threadCalendar()) {
        CalendarKey key;
        key.localeName = LocaleHelpers::icuLocaleName(settings.locale ? *settings.locale : QLocale());
        key.firstWeekday = settings.firstWeekday;
        key.minimumDays = settings.minimumDays;
        m_thread.use(key);
        m_thread.use(settings.timeZone ? settings.timeZone->id() : DateCalendar::systemTimeZoneId(),
                     settings.timeZone);
    }

    icu::Calendar& calendar() const { return *m_thread.calendar; }

    // Points in time come as milliseconds since the epoch, each read once from its QDateTime:
    // a local one works its milliseconds out anew at every reading, under Qt's process-wide
    // time zone lock, which every thread converting local times queues on.
    int offsetAt(qint64 msecs) const { return m_thread.rules->offsetAt(msecs); }

    UDate wallClock(qint64 msecs) const { return UDate(msecs + qint64(offsetAt(msecs)) * 1000); }

    // Days since 1 January 1970 in the zone: one number per calendar date.
    qint64 dayNumber(qint64 msecs) const { return floorDivide(qint64(wallClock(msecs)), DayMSecs); }

    // The first instant of the day: its first midnight, or the end of the gap where the
    // clocks skip midnight.
    qint64 startOfDayMSecs(qint64 dayNumber) const {
        return m_thread.rules->instantOf(dayNumber * DayMSecs, std::nullopt,
                                         TimeZoneRules::SkippedTime::endOfTheGap);
    }

    QDateTime startOfDay(qint64 dayNumber) const { return dateTime(startOfDayMSecs(dayNumber)); }

    // The day whose period holds the instant. That is its date, except where the clocks went
    // back over midnight (St. John's: from 00:01 to 23:01): the second pass of the late hour
    // shows the date before but comes after the next day's first instant, so it belongs to
    // the next day.
    qint64 periodDayNumber(qint64 msecs) const {
        const qint64 day = dayNumber(msecs);
        // Only clocks put back within the last day can show the date before again.
        if (m_thread.rules->offsetAt(msecs - DayMSecs) <= m_thread.rules->offsetAt(msecs))
            return day;
        return startOfDayMSecs(day + 1) <= msecs ? day + 1 : day;
    }

    icu::Calendar& at(qint64 msecs) const {
        UErrorCode status = U_ZERO_ERROR;
        m_thread.calendar->setTime(wallClock(msecs), status);
        return *m_thread.calendar;
    }

    qint64 instant(std::optional<int> preferredOffset = std::nullopt) const {
        UErrorCode status = U_ZERO_ERROR;
        return m_thread.rules->instantOf(qint64(m_thread.calendar->getTime(status)), preferredOffset);
    }

    QDateTime dateTime(qint64 msecs) const {
        if (m_settings.timeZone)
            return QDateTime::fromMSecsSinceEpoch(msecs, *m_settings.timeZone);
        return QDateTime::fromMSecsSinceEpoch(msecs);
    }

    QDateTime current(std::optional<int> preferredOffset = std::nullopt) const {
        return dateTime(instant(preferredOffset));
    }

private:
    const DateCalendar::Settings& m_settings;
    ThreadCalendar& m_thread;
};

DateCalendar::DateCalendar() : d(std::make_shared<Settings>()) {}

DateCalendar DateCalendar::autoupdatingCurrent() {
    return DateCalendar();
}

QByteArray DateCalendar::systemTimeZoneId() {
    using Clock = std::chrono::steady_clock;
    thread_local QByteArray cachedEnvironment;
    thread_local QByteArray cachedId;
    thread_local Clock::time_point cachedAt;
    // getenv, not qgetenv: Qt's copy takes a process-wide lock, which the formatting threads
    // would queue on.
    const char* variable = std::getenv("TZ");
    const QByteArrayView environment(variable ? variable : "");
    const Clock::time_point now = Clock::now();
    if (cachedId.isEmpty() || environment != cachedEnvironment || now - cachedAt > std::chrono::seconds(1)) {
        cachedId = QTimeZone::systemTimeZoneId();
        cachedEnvironment = environment.toByteArray();
        cachedAt = now;
    }
    return cachedId;
}

int DateCalendar::firstWeekday() const {
    UErrorCode status = U_ZERO_ERROR;
    return DateCalendarAccess(*d).calendar().getFirstDayOfWeek(status);
}

void DateCalendar::setFirstWeekday(int weekday) {
    auto settings = std::make_shared<Settings>(*d);
    settings->firstWeekday = weekday;
    d = std::move(settings);
}

int DateCalendar::minimumDaysInFirstWeek() const {
    return DateCalendarAccess(*d).calendar().getMinimalDaysInFirstWeek();
}

void DateCalendar::setMinimumDaysInFirstWeek(int days) {
    auto settings = std::make_shared<Settings>(*d);
    settings->minimumDays = days;
    d = std::move(settings);
}

QTimeZone DateCalendar::timeZone() const {
    return d->timeZone ? *d->timeZone : QTimeZone::systemTimeZone();
}

void DateCalendar::setTimeZone(const QTimeZone& zone) {
    auto settings = std::make_shared<Settings>(*d);
    settings->timeZone = zone;
    d = std::move(settings);
}

QLocale DateCalendar::locale() const {
    return d->locale ? *d->locale : QLocale();
}

void DateCalendar::setLocale(const QLocale& locale) {
    auto settings = std::make_shared<Settings>(*d);
    settings->locale = locale;
    d = std::move(settings);
}

DateComponents DateCalendar::components(const QDateTime& date) const {
    const DateCalendarAccess access(*d);
    const icu::Calendar& calendar = access.at(date.toMSecsSinceEpoch());
    DateComponents c;
    c.year = field(calendar, UCAL_YEAR);
    c.month = field(calendar, UCAL_MONTH) + 1;
    c.day = field(calendar, UCAL_DATE);
    c.hour = field(calendar, UCAL_HOUR_OF_DAY);
    c.minute = field(calendar, UCAL_MINUTE);
    c.second = field(calendar, UCAL_SECOND);
    c.weekday = field(calendar, UCAL_DAY_OF_WEEK);
    c.weekdayOrdinal = field(calendar, UCAL_DAY_OF_WEEK_IN_MONTH);
    c.weekOfYear = field(calendar, UCAL_WEEK_OF_YEAR);
    c.yearForWeekOfYear = field(calendar, UCAL_YEAR_WOY);
    return c;
}

int DateCalendar::second(const QDateTime& date) const {
    // Only the zone's offset counts: the locale's calendar is left alone.
    ThreadCalendar& thread = threadCalendar();
    thread.use(d->timeZone ? d->timeZone->id() : systemTimeZoneId(), d->timeZone);
    const qint64 msecs = date.toMSecsSinceEpoch();
    const qint64 wallClock = msecs + qint64(thread.rules->offsetAt(msecs)) * 1000;
    return int(floorModulo(floorDivide(wallClock, 1000), 60));
}

QDateTime DateCalendar::date(const DateComponents& c) const {
    const DateCalendarAccess access(*d);
    icu::Calendar& calendar = access.calendar();
    calendar.clear();
    calendar.set(c.year, c.month - 1, c.day, c.hour, c.minute, c.second);
    return access.current();
}

QDateTime DateCalendar::startOfDay(const DateComponents& c) const {
    const DateCalendarAccess access(*d);
    icu::Calendar& calendar = access.calendar();
    calendar.clear();
    calendar.set(c.year, c.month - 1, c.day);
    UErrorCode status = U_ZERO_ERROR;
    return access.startOfDay(floorDivide(qint64(calendar.getTime(status)), DayMSecs));
}

std::optional<QDateTime> DateCalendar::dateByAdding(Unit unit, qint64 value, const QDateTime& date) const {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    const DateCalendarAccess access(*d);
    const qint64 msecs = date.toMSecsSinceEpoch();
    if (const auto length = fixedLengthMSecs(unit))
        return access.dateTime(msecs + value * *length);
    icu::Calendar& calendar = access.at(msecs);
    UErrorCode status = U_ZERO_ERROR;
    calendar.add(icuField(unit), int32_t(value), status);
    if (U_FAILURE(status))
        return std::nullopt;
    // A wall-clock time shown twice keeps the pass the date was in.
    return access.current(access.offsetAt(msecs));
}

qint64 DateCalendar::difference(Unit unit, const QDateTime& from, const QDateTime& to) const {
    if (const auto length = fixedLengthMSecs(unit))
        return (to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) / *length;
    const DateCalendarAccess access(*d);
    UErrorCode status = U_ZERO_ERROR;
    return access.at(from.toMSecsSinceEpoch())
        .fieldDifference(access.wallClock(to.toMSecsSinceEpoch()), icuField(unit), status);
}

DateComponents DateCalendar::differenceComponents(const QDateTime& from, const QDateTime& to) const {
    const DateCalendarAccess access(*d);
    const qint64 fromMSecs = from.toMSecsSinceEpoch();
    const qint64 toMSecs = to.toMSecsSinceEpoch();
    icu::Calendar& calendar = access.at(fromMSecs);
    // Each difference moves the calendar on, so the next unit counts what is left over.
    UErrorCode status = U_ZERO_ERROR;
    DateComponents c;
    const UDate target = access.wallClock(toMSecs);
    c.year = calendar.fieldDifference(target, UCAL_YEAR, status);
    c.month = calendar.fieldDifference(target, UCAL_MONTH, status);
    c.day = calendar.fieldDifference(target, UCAL_DATE, status);
    if (U_FAILURE(status))
        return {};
    // What the days leave over is a length of time, however the clocks were set meanwhile.
    const qint64 rest = toMSecs - access.instant(access.offsetAt(fromMSecs));
    c.hour = int(rest / 3'600'000);
    c.minute = int(rest / 60'000 % 60);
    c.second = int(rest / 1'000 % 60);
    return c;
}

int DateCalendar::numberOfDaysInMonth(const QDateTime& date) const {
    const DateCalendarAccess access(*d);
    UErrorCode status = U_ZERO_ERROR;
    return access.at(date.toMSecsSinceEpoch()).getActualMaximum(UCAL_DATE, status);
}

qint64 DateCalendar::calendarDaysBetween(const QDateTime& from, const QDateTime& to) const {
    const DateCalendarAccess access(*d);
    return access.dayNumber(to.toMSecsSinceEpoch()) - access.dayNumber(from.toMSecsSinceEpoch());
}

QDateTime DateCalendar::startOfDay(const QDateTime& date) const {
    const DateCalendarAccess access(*d);
    return access.startOfDay(access.periodDayNumber(date.toMSecsSinceEpoch()));
}

QDateTime DateCalendar::startOfWeek(const QDateTime& date) const {
    const DateCalendarAccess access(*d);
    UErrorCode status = U_ZERO_ERROR;
    const int firstWeekday = access.calendar().getFirstDayOfWeek(status);
    const qint64 day = access.periodDayNumber(date.toMSecsSinceEpoch());
    // Day 0, 1 January 1970, was a Thursday: weekday 5 counting from Sunday as 1.
    const qint64 weekday = floorModulo(day + 4, 7) + 1;
    const qint64 daysIntoWeek = floorModulo(weekday - firstWeekday, 7);
    return access.startOfDay(day - daysIntoWeek);
}

bool DateCalendar::isDateInWeekend(const QDateTime& date) const {
    const DateCalendarAccess access(*d);
    UErrorCode status = U_ZERO_ERROR;
    return access.calendar().isWeekend(access.wallClock(date.toMSecsSinceEpoch()), status) &&
           U_SUCCESS(status);
}

bool DateCalendar::isDateInToday(const QDateTime& date) const {
    return calendarDaysBetween(date, Clock::now()) == 0;
}

DateCalendar::WeekdayRange DateCalendar::maximumWeekdayRange() const {
    const DateCalendarAccess access(*d);
    const icu::Calendar& calendar = access.calendar();
    const int first = calendar.getMinimum(UCAL_DAY_OF_WEEK);
    return {first, calendar.getMaximum(UCAL_DAY_OF_WEEK) - first + 1};
}

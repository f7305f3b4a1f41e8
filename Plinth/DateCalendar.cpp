#include "Plinth/DateCalendar.h"

#include "Plinth/Clock.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <chrono>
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
    QByteArray zoneId;
    QByteArray localeName;
    int firstWeekday = 0;
    int minimumDays = 0;

    bool operator==(const CalendarKey&) const = default;
};

QByteArray icuLocaleName(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return QByteArrayLiteral("en_US_POSIX");
    return locale.name().toLatin1();
}

// Making an ICU calendar loads zone and locale data, and one must not be shared between
// threads: each thread keeps the one it used last and remakes it when the settings differ.
icu::Calendar& icuCalendar(const CalendarKey& key) {
    thread_local CalendarKey cachedKey;
    thread_local std::unique_ptr<icu::Calendar> cached;
    if (!cached || !(cachedKey == key)) {
        UErrorCode status = U_ZERO_ERROR;
        icu::TimeZone* zone =
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(key.zoneId.constData()));
        const icu::Locale locale(key.localeName.constData());
        auto calendar = std::make_unique<icu::GregorianCalendar>(zone, locale, status);
        if (U_FAILURE(status))
            calendar = std::make_unique<icu::GregorianCalendar>(status);
        calendar->setLenient(true);
        if (key.firstWeekday >= 1 && key.firstWeekday <= 7)
            calendar->setFirstDayOfWeek(UCalendarDaysOfWeek(key.firstWeekday));
        if (key.minimumDays >= 1 && key.minimumDays <= 7)
            calendar->setMinimalDaysInFirstWeek(uint8_t(key.minimumDays));
        cached = std::move(calendar);
        cachedKey = key;
    }
    return *cached;
}

// Asking Qt for the system zone reads /etc/localtime each time when TZ is unset, which
// would cost more than the date arithmetic itself. A change of TZ shows at once, a change
// of the system setting within a second.
QByteArray systemTimeZoneId() {
    using Clock = std::chrono::steady_clock;
    thread_local QByteArray cachedEnvironment;
    thread_local QByteArray cachedId;
    thread_local Clock::time_point cachedAt;
    const QByteArray environment = qgetenv("TZ");
    const Clock::time_point now = Clock::now();
    if (cachedId.isEmpty() || environment != cachedEnvironment || now - cachedAt > std::chrono::seconds(1)) {
        cachedId = QTimeZone::systemTimeZoneId();
        cachedEnvironment = environment;
        cachedAt = now;
    }
    return cachedId;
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

UDate toUDate(const QDateTime& date) {
    return UDate(date.toMSecsSinceEpoch());
}

int field(const icu::Calendar& calendar, UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    return calendar.get(field, status);
}

} // namespace

// Resolves the settings that follow the system and hands out this thread's ICU calendar.
class DateCalendarAccess {
public:
    explicit DateCalendarAccess(const DateCalendar::Settings& settings) : m_settings(settings) {
        CalendarKey key;
        key.zoneId = settings.timeZone ? settings.timeZone->id() : systemTimeZoneId();
        key.localeName = icuLocaleName(settings.locale ? *settings.locale : QLocale());
        key.firstWeekday = settings.firstWeekday;
        key.minimumDays = settings.minimumDays;
        m_calendar = &icuCalendar(key);
    }

    icu::Calendar& calendar() const { return *m_calendar; }

    icu::Calendar& at(const QDateTime& date) const {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(toUDate(date), status);
        return *m_calendar;
    }

    QDateTime dateTime(UDate time) const {
        const auto msecs = qint64(time);
        if (m_settings.timeZone)
            return QDateTime::fromMSecsSinceEpoch(msecs, *m_settings.timeZone);
        return QDateTime::fromMSecsSinceEpoch(msecs);
    }

    QDateTime current() const {
        UErrorCode status = U_ZERO_ERROR;
        return dateTime(m_calendar->getTime(status));
    }

private:
    const DateCalendar::Settings& m_settings;
    icu::Calendar* m_calendar;
};

DateCalendar::DateCalendar() : d(std::make_shared<Settings>()) {}

DateCalendar DateCalendar::autoupdatingCurrent() {
    return DateCalendar();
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
    const icu::Calendar& calendar = access.at(date);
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

QDateTime DateCalendar::date(const DateComponents& c) const {
    const DateCalendarAccess access(*d);
    icu::Calendar& calendar = access.calendar();
    calendar.clear();
    calendar.set(c.year, c.month - 1, c.day, c.hour, c.minute, c.second);
    return access.current();
}

QDateTime DateCalendar::dateFromWeek(int yearForWeekOfYear, int weekOfYear) const {
    const DateCalendarAccess access(*d);
    icu::Calendar& calendar = access.calendar();
    UErrorCode status = U_ZERO_ERROR;
    const UCalendarDaysOfWeek first = calendar.getFirstDayOfWeek(status);
    calendar.clear();
    calendar.set(UCAL_YEAR_WOY, yearForWeekOfYear);
    calendar.set(UCAL_WEEK_OF_YEAR, weekOfYear);
    calendar.set(UCAL_DAY_OF_WEEK, first);
    return access.current();
}

std::optional<QDateTime> DateCalendar::dateByAdding(Unit unit, qint64 value, const QDateTime& date) const {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    const DateCalendarAccess access(*d);
    icu::Calendar& calendar = access.at(date);
    UErrorCode status = U_ZERO_ERROR;
    calendar.add(icuField(unit), int32_t(value), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return access.current();
}

qint64 DateCalendar::difference(Unit unit, const QDateTime& from, const QDateTime& to) const {
    const DateCalendarAccess access(*d);
    UErrorCode status = U_ZERO_ERROR;
    return access.at(from).fieldDifference(toUDate(to), icuField(unit), status);
}

DateComponents DateCalendar::differenceComponents(const QDateTime& from, const QDateTime& to) const {
    const DateCalendarAccess access(*d);
    icu::Calendar& calendar = access.at(from);
    const UDate target = toUDate(to);
    // Each difference moves the calendar on, so the next unit counts what is left over.
    UErrorCode status = U_ZERO_ERROR;
    DateComponents c;
    c.year = calendar.fieldDifference(target, UCAL_YEAR, status);
    c.month = calendar.fieldDifference(target, UCAL_MONTH, status);
    c.day = calendar.fieldDifference(target, UCAL_DATE, status);
    c.hour = calendar.fieldDifference(target, UCAL_HOUR_OF_DAY, status);
    c.minute = calendar.fieldDifference(target, UCAL_MINUTE, status);
    c.second = calendar.fieldDifference(target, UCAL_SECOND, status);
    return U_FAILURE(status) ? DateComponents() : c;
}

int DateCalendar::numberOfDaysInMonth(const QDateTime& date) const {
    const DateCalendarAccess access(*d);
    UErrorCode status = U_ZERO_ERROR;
    return access.at(date).getActualMaximum(UCAL_DATE, status);
}

QDateTime DateCalendar::startOfDay(const QDateTime& date) const {
    DateComponents c = components(date);
    c.hour = 0;
    c.minute = 0;
    c.second = 0;
    return this->date(c);
}

bool DateCalendar::isDateInWeekend(const QDateTime& date) const {
    const DateCalendarAccess access(*d);
    UErrorCode status = U_ZERO_ERROR;
    return access.calendar().isWeekend(toUDate(date), status) && U_SUCCESS(status);
}

bool DateCalendar::isDateInToday(const QDateTime& date) const {
    const DateComponents day = components(date);
    const DateComponents today = components(Clock::now());
    return day.year == today.year && day.month == today.month && day.day == today.day;
}

DateCalendar::WeekdayRange DateCalendar::maximumWeekdayRange() const {
    const DateCalendarAccess access(*d);
    const icu::Calendar& calendar = access.calendar();
    const int first = calendar.getMinimum(UCAL_DAY_OF_WEEK);
    return {first, calendar.getMaximum(UCAL_DAY_OF_WEEK) - first + 1};
}

#include "app/Classes/settings/DateFormatter.h"

#include "Plinth/Date.h"
#include "Plinth/LocaleHelpers.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <mutex>
#include <optional>

namespace {

icu::UnicodeString icuString(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString qString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
    case DateFormatter::Style::none:
        return icu::DateFormat::kNone;
    case DateFormatter::Style::shortStyle:
        return icu::DateFormat::kShort;
    case DateFormatter::Style::mediumStyle:
        return icu::DateFormat::kMedium;
    case DateFormatter::Style::longStyle:
        return icu::DateFormat::kLong;
    case DateFormatter::Style::fullStyle:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

} // namespace

struct DateFormatter::Private {
    std::mutex mutex;
    QString pattern;
    QString dateTemplate;
    Style dateStyle = Style::none;
    Style timeStyle = Style::none;
    std::optional<QLocale> locale;
    std::optional<QTimeZone> timeZone;

    // The formatter made for the settings and the locale and zone it was made with.
    std::unique_ptr<icu::DateFormat> format;
    QByteArray madeForLocale;
    QByteArray madeForZone;
    int madeForFirstWeekday = 0;
    int madeForMinimumDays = 0;

    icu::DateFormat* icuFormat() {
        const QByteArray localeName = LocaleHelpers::icuLocaleName(locale.value_or(QLocale()));
        const QByteArray zoneId = timeZone ? timeZone->id() : DateCalendar::systemTimeZoneId();
        // Week numbers count as the shared calendar counts them: its first weekday may be set
        // apart from the locale's.
        const DateCalendar weeks = Date::calendar();
        const int firstWeekday = weeks.firstWeekday();
        const int minimumDays = weeks.minimumDaysInFirstWeek();
        if (format && madeForLocale == localeName && madeForZone == zoneId &&
            madeForFirstWeekday == firstWeekday && madeForMinimumDays == minimumDays)
            return format.get();
        const icu::Locale icuLocale(localeName.constData());
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateFormat> made;
        if (!pattern.isEmpty()) {
            made = std::make_unique<icu::SimpleDateFormat>(icuString(pattern), icuLocale, status);
        } else if (!dateTemplate.isEmpty()) {
            if (const std::optional<QString> best = Date::bestPattern(localeName, dateTemplate))
                made = std::make_unique<icu::SimpleDateFormat>(icuString(*best), icuLocale, status);
        } else {
            made.reset(
                icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), icuLocale));
        }
        if (U_FAILURE(status) || !made)
            return nullptr;
        std::unique_ptr<icu::Calendar> calendar(made->getCalendar()->clone());
        calendar->setFirstDayOfWeek(UCalendarDaysOfWeek(firstWeekday));
        calendar->setMinimalDaysInFirstWeek(uint8_t(minimumDays));
        made->adoptCalendar(calendar.release());
        made->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
        made->setLenient(false);
        format = std::move(made);
        madeForLocale = localeName;
        madeForZone = zoneId;
        madeForFirstWeekday = firstWeekday;
        madeForMinimumDays = minimumDays;
        return format.get();
    }

    void invalidate() { format.reset(); }
};

DateFormatter::DateFormatter() : d(std::make_unique<Private>()) {}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(const QString& pattern) {
    std::lock_guard lock(d->mutex);
    d->pattern = pattern;
    d->dateTemplate.clear();
    d->invalidate();
}

void DateFormatter::setLocalizedDateFormatFromTemplate(const QString& dateTemplate) {
    std::lock_guard lock(d->mutex);
    d->dateTemplate = dateTemplate;
    d->pattern.clear();
    d->invalidate();
}

void DateFormatter::setDateStyle(Style style) {
    std::lock_guard lock(d->mutex);
    d->dateStyle = style;
    d->pattern.clear();
    d->dateTemplate.clear();
    d->invalidate();
}

void DateFormatter::setTimeStyle(Style style) {
    std::lock_guard lock(d->mutex);
    d->timeStyle = style;
    d->pattern.clear();
    d->dateTemplate.clear();
    d->invalidate();
}

void DateFormatter::setLocale(const std::optional<QLocale>& locale) {
    std::lock_guard lock(d->mutex);
    d->locale = locale;
    d->invalidate();
}

void DateFormatter::setTimeZone(const std::optional<QTimeZone>& zone) {
    std::lock_guard lock(d->mutex);
    d->timeZone = zone;
    d->invalidate();
}

QString DateFormatter::string(const QDateTime& date) const {
    if (!date.isValid())
        return {};
    std::lock_guard lock(d->mutex);
    icu::DateFormat* format = d->icuFormat();
    if (!format)
        return {};
    icu::UnicodeString text;
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    return qString(text);
}

std::optional<QDateTime> DateFormatter::date(const QString& text) const {
    std::lock_guard lock(d->mutex);
    icu::DateFormat* format = d->icuFormat();
    if (!format)
        return std::nullopt;
    const icu::UnicodeString input = icuString(text);
    icu::ParsePosition position(0);
    const UDate parsed = format->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(parsed), Qt::UTC);
}

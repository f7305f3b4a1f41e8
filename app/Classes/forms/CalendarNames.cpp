#include "app/Classes/forms/CalendarNames.h"

#include "Plinth/LocaleHelpers.h"

#include <unicode/dtfmtsym.h>
#include <unicode/rbnf.h>

#include <memory>

namespace {

icu::Locale icuLocale(const QLocale& locale) {
    return icu::Locale(LocaleHelpers::icuLocaleName(locale).constData());
}

QString qString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QStringList names(const icu::UnicodeString* symbols, int32_t count, int32_t first) {
    QStringList list;
    for (int32_t i = first; symbols && i < count; ++i)
        list.append(qString(symbols[i]));
    return list;
}

} // namespace

QStringList standaloneWeekdayNames(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icuLocale(locale), status);
    if (U_FAILURE(status))
        return {};
    int32_t count = 0;
    // ICU's list leaves index 0 empty: 1 is Sunday, as in the stored weekdays.
    const icu::UnicodeString* weekdays =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    return names(weekdays, count, 1);
}

QStringList standaloneMonthNames(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icuLocale(locale), status);
    if (U_FAILURE(status))
        return {};
    int32_t count = 0;
    const icu::UnicodeString* months =
        symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    return names(months, count, 0);
}

QString ordinalNumber(int number, const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const auto format =
        std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_ORDINAL, icuLocale(locale), status);
    if (U_FAILURE(status))
        return QString::number(number);
    icu::UnicodeString text;
    format->format(int32_t(number), text);
    return text.isEmpty() ? QString::number(number) : qString(text);
}

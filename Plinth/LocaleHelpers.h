#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

// What the program asks of the user's locale.
namespace LocaleHelpers {

// Metric distances only where the locale says so; imperial and unknown systems give false.
bool useMetricDistances(const QLocale& locale = QLocale());
// "en" or "de", the two languages the program's own texts are written in; "en" for any other.
QString supportedLanguageCode(const QLocale& locale = QLocale());
// The locale's country code, "DE" when it names none.
QString userCountryCode(const QLocale& locale = QLocale());

} // namespace LocaleHelpers

// Added to divisors and range ends so that a division never divides by zero.
inline constexpr double minValuereaterThanZero = 1e-16;

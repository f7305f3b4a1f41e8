#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What the program asks of the user's locale.
namespace LocaleHelpers {

// The locale numbers, dates and units are written in, and the one whose region answers for
// currency, measures and country.
struct FormattingLocale {
    QLocale locale;
    QLocale region;
};

// The user's own locale where the program's texts are written in its language; else the
// texts' language with the user's region, so that digits and dates in a line of text follow
// the text's convention ("en_001" where the language has no form for that region).
FormattingLocale formattingLocale(const QLocale& user, const QStringList& textLanguages);
// The languages the program's own texts are written in.
QStringList textLanguages();
// Makes the formatting locale of the user's locale the default. Called once at start, before
// any other thread runs.
void adoptFormattingLocale(const QLocale& user = QLocale::system());
// The region's locale as adopted; the default locale where none was.
QLocale regionLocale();
// The name ICU knows the locale by, with the adopted region for the default locale.
QByteArray icuLocaleName(const QLocale& locale = QLocale());

// Metric distances only where the locale says so; imperial and unknown systems give false.
bool useMetricDistances(const QLocale& locale = regionLocale());
// "en" or "de", the two languages the program's own texts are written in; "en" for any other.
QString supportedLanguageCode(const QLocale& locale = QLocale());
// The locale's country code, "DE" when it names none.
QString userCountryCode(const QLocale& locale = regionLocale());

} // namespace LocaleHelpers

// Added to divisors and range ends so that a division never divides by zero.
inline constexpr double minValuereaterThanZero = 1e-16;

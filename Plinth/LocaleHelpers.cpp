#include "Plinth/LocaleHelpers.h"

namespace LocaleHelpers {

bool useMetricDistances(const QLocale& locale) {
    // The C locale carries no measurement system of a real place.
    if (locale.language() == QLocale::C)
        return false;
    return locale.measurementSystem() == QLocale::MetricSystem;
}

QString supportedLanguageCode(const QLocale& locale) {
    const QLocale::Language language = locale.language();
    if (language == QLocale::German)
        return QStringLiteral("de");
    return QStringLiteral("en");
}

QString userCountryCode(const QLocale& locale) {
    const QLocale::Territory territory = locale.territory();
    if (territory == QLocale::AnyTerritory || locale.language() == QLocale::C)
        return QStringLiteral("DE");
    return QLocale::territoryToCode(territory);
}

} // namespace LocaleHelpers

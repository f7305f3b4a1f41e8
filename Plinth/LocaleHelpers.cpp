#include "Plinth/LocaleHelpers.h"

#include <optional>

namespace LocaleHelpers {

namespace {

std::optional<QLocale> g_region;

QString languageCode(const QLocale& locale) {
    return QLocale::languageToCode(locale.language(), QLocale::ISO639Part1);
}

} // namespace

FormattingLocale formattingLocale(const QLocale& user, const QStringList& textLanguages) {
    if (user.language() == QLocale::C || textLanguages.isEmpty() ||
        textLanguages.contains(languageCode(user)))
        return {user, user};
    const QString text =
        textLanguages.contains(QStringLiteral("en")) ? QStringLiteral("en") : textLanguages.first();
    const QLocale::Language language = QLocale::codeToLanguage(text);
    // Asked for a region it has no data for, QLocale answers the language's main region.
    const QLocale here(language, user.territory());
    if (here.language() == language && here.territory() == user.territory())
        return {here, user};
    return {QLocale(language, QLocale::World), user};
}

QStringList textLanguages() {
    return {QStringLiteral("en"), QStringLiteral("de")};
}

void adoptFormattingLocale(const QLocale& user) {
    const FormattingLocale chosen = formattingLocale(user, textLanguages());
    QLocale::setDefault(chosen.locale);
    g_region = chosen.locale == chosen.region ? std::nullopt : std::optional(chosen.region);
}

QLocale regionLocale() {
    return g_region.value_or(QLocale());
}

QByteArray icuLocaleName(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return QByteArrayLiteral("en_US_POSIX");
    QByteArray name = locale.name().toLatin1();
    // ICU takes week rules and the currency from the region keyword.
    if (g_region && g_region->territory() != locale.territory() && locale == QLocale())
        name += "@rg=" + QLocale::territoryToCode(g_region->territory()).toLower().toLatin1() + "zzzz";
    return name;
}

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

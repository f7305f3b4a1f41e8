#include "Plinth/LocaleHelpers.h"

#include "Plinth/DateCalendar.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/DistanceFormatter.h"

#include <gtest/gtest.h>
#include <QtCore/QDate>

namespace {

// Puts the C locale back, with no region of its own, whatever a test adopted.
class AdoptedLocale {
public:
    explicit AdoptedLocale(const QLocale& user) { LocaleHelpers::adoptFormattingLocale(user); }
    ~AdoptedLocale() { LocaleHelpers::adoptFormattingLocale(QLocale::c()); }
    AdoptedLocale(const AdoptedLocale&) = delete;
    AdoptedLocale& operator=(const AdoptedLocale&) = delete;
};

} // namespace

TEST(LocaleHelpers, answersForTheUsersLocale) {
    const struct {
        QLocale locale;
        bool metric;
        const char* language;
        const char* country;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), true, "de", "DE"},
        {QLocale(QLocale::French, QLocale::France), true, "en", "FR"},
        {QLocale(QLocale::English, QLocale::UnitedStates), false, "en", "US"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), false, "en", "GB"},
        {QLocale::c(), false, "en", "DE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocaleHelpers::useMetricDistances(c.locale), c.metric) << c.locale.name().toStdString();
        EXPECT_EQ(LocaleHelpers::supportedLanguageCode(c.locale), QLatin1String(c.language));
        EXPECT_EQ(LocaleHelpers::userCountryCode(c.locale), QLatin1String(c.country));
    }
    EXPECT_EQ(minValuereaterThanZero, 1e-16);
}

TEST(LocaleHelpers, formatsInTheTextsLanguageWithTheUsersRegion) {
    const struct {
        const char* user;
        const char* locale;
        const char* icuName;
        const char* currency;
        Qt::DayOfWeek firstDay;
    } cases[] = {
        // A language the texts are written in stays as the user has it.
        {"en_US", "en_US", "en_US", "USD", Qt::Sunday},
        {"de_AT", "de_AT", "de_AT", "EUR", Qt::Monday},
        // English has a form for Israel; for Egypt and France it has none, and international
        // English takes the region's week and currency from ICU's region keyword.
        {"he_IL", "en_IL", "en_IL", "ILS", Qt::Sunday},
        {"ar_EG", "en_001", "en_001@rg=egzzzz", "EGP", Qt::Saturday},
        {"fr_FR", "en_001", "en_001@rg=frzzzz", "EUR", Qt::Monday},
    };
    for (const auto& c : cases) {
        const AdoptedLocale adopted{QLocale(QString::fromLatin1(c.user))};
        EXPECT_EQ(QLocale().name(), QLatin1String(c.locale)) << c.user;
        EXPECT_EQ(LocaleHelpers::icuLocaleName(), QByteArray(c.icuName)) << c.user;
        EXPECT_EQ(LocaleHelpers::regionLocale().currencySymbol(QLocale::CurrencyIsoCode),
                  QLatin1String(c.currency))
            << c.user;
        DateCalendar calendar;
        EXPECT_EQ(calendar.firstWeekday(), c.firstDay % 7 + 1) << c.user;
    }
}

TEST(LocaleHelpers, anArabicRegionWritesLatinDigitsBesideEnglishTexts) {
    const AdoptedLocale adopted{QLocale(QLocale::Arabic, QLocale::Egypt)};
    EXPECT_EQ(QLocale().toString(42), QStringLiteral("42"));
    EXPECT_EQ(DecimalFormatter().string(77.25), QStringLiteral("77.25"));
    EXPECT_EQ(DistanceFormatter().stringFromDistance(77250), QStringLiteral("77.25 km"));
    EXPECT_TRUE(LocaleHelpers::useMetricDistances());
    EXPECT_EQ(LocaleHelpers::userCountryCode(), QStringLiteral("EG"));
}

TEST(LocaleHelpers, aLocaleGivenOutrightKeepsItsOwnName) {
    const AdoptedLocale adopted{QLocale(QLocale::Arabic, QLocale::Egypt)};
    EXPECT_EQ(LocaleHelpers::icuLocaleName(QLocale(QLocale::German, QLocale::Germany)), QByteArray("de_DE"));
    EXPECT_EQ(LocaleHelpers::icuLocaleName(QLocale::c()), QByteArray("en_US_POSIX"));
}

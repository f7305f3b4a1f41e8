#include "Plinth/DistanceFormatter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QLocale>

namespace {

const QLocale German(QLocale::German, QLocale::Germany);
const QLocale Irish(QLocale::English, QLocale::Ireland);
const QLocale American(QLocale::English, QLocale::UnitedStates);
const QLocale British(QLocale::English, QLocale::UnitedKingdom);

struct WriteCase {
    const char* name;
    QLocale locale;
    double metres;
    QString expected;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class DistanceWriting : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DistanceWriting, inTheUnitOfTheLocale) {
    TestSupport::LocaleGuard locale(GetParam().locale);
    EXPECT_EQ(DistanceFormatter().stringFromDistance(GetParam().metres), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceWriting,
    ::testing::Values(WriteCase{"MetricKilometres", Irish, 1500, QStringLiteral("1.5 km")},
                      WriteCase{"MetricLocaleNotation", German, 1500, QStringLiteral("1,5 km")},
                      WriteCase{"NoGroupingTwoFractionDigits", Irish, 123456789,
                                QStringLiteral("123456.79 km")},
                      WriteCase{"AmericanMiles", American, 1609.344, QStringLiteral("1 mi")},
                      WriteCase{"BritishMiles", British, 16093.44, QStringLiteral("10 mi")},
                      WriteCase{"Zero", German, 0, QStringLiteral("0 km")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DistanceFormatter, oneFormatterFollowsTheLocaleFromCallToCall) {
    const DistanceFormatter formatter;
    const std::pair<QLocale, QString> cases[] = {{German, QStringLiteral("1,5 km")},
                                                 {American, QStringLiteral("0.93 mi")},
                                                 {Irish, QStringLiteral("1.5 km")},
                                                 {German, QStringLiteral("1,5 km")}};
    for (const auto& [locale, expected] : cases) {
        TestSupport::LocaleGuard guard(locale);
        EXPECT_EQ(formatter.stringFromDistance(1500), expected) << locale.name().toStdString();
    }
}

TEST(DistanceFormatter, anythingButANumberIsZero) {
    TestSupport::LocaleGuard locale(German);
    const DistanceFormatter formatter;
    EXPECT_EQ(formatter.stringFor(QVariant(2500.0)), QStringLiteral("2,5 km"));
    EXPECT_EQ(formatter.stringFor(QVariant(QStringLiteral("2500"))), QStringLiteral("0 km"));
    EXPECT_EQ(formatter.stringFor(QVariant()), QStringLiteral("0 km"));
}

struct ReadCase {
    const char* name;
    QLocale locale;
    QString text;
    double expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class DistanceReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DistanceReading, givesMetres) {
    TestSupport::LocaleGuard locale(GetParam().locale);
    EXPECT_NEAR(DistanceFormatter().distanceFromString(GetParam().text), GetParam().expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceReading,
    ::testing::Values(ReadCase{"BareNumberIsKilometres", German, QStringLiteral("12"), 12000},
                      ReadCase{"BareNumberIsMiles", American, QStringLiteral("12"), 19312.128},
                      ReadCase{"BareNumberIsMilesInBritain", British, QStringLiteral("2.5"), 4023.36},
                      ReadCase{"LocaleDecimalComma", German, QStringLiteral("1,5"), 1500},
                      ReadCase{"OwnUnitKilometres", German, QStringLiteral("5 km"), 5000},
                      ReadCase{"OwnUnitMetres", German, QStringLiteral("300 m"), 300},
                      ReadCase{"OwnUnitMilesInAMetricLocale", German, QStringLiteral("3 Meilen"), 4828.032},
                      ReadCase{"OwnUnitMiles", American, QStringLiteral("3 mi"), 4828.032},
                      ReadCase{"KilometresInAnImperialLocale", American, QStringLiteral("5km"), 5000},
                      ReadCase{"Feet", American, QStringLiteral("1000 feet"), 304.8},
                      ReadCase{"NoDistance", German, QStringLiteral("weit weg"), -1},
                      ReadCase{"UnknownUnit", German, QStringLiteral("5 parsec"), -1},
                      ReadCase{"Empty", American, QString(), -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DistanceFormatter, conversionConstants) {
    EXPECT_DOUBLE_EQ(DistanceFormatter::KILOMETERS_TO_MILES, 0.621371192);
    EXPECT_DOUBLE_EQ(DistanceFormatter::MILES_TO_KILOMETERS, 1.6093440006146922);
}

} // namespace

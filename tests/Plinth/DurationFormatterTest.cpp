#include "Plinth/DurationFormatter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QLocale>

#include <cmath>
#include <limits>

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

struct ClockCase {
    const char* name;
    double duration;
    bool workingDays;
    bool minutes;
    bool seconds;
    const char* expected;
};

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

class DurationClockText : public ::testing::TestWithParam<ClockCase> {};

TEST_P(DurationClockText, showsHoursMinutesAndWorkingDays) {
    const ClockCase& c = GetParam();
    DurationFormatter formatter;
    EXPECT_EQ(formatter.hourMinuteString(c.duration, c.workingDays, c.minutes, c.seconds),
              QString::fromUtf8(c.expected));
}

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, DurationClockText,
    ::testing::Values(ClockCase{"Zero", 0, false, true, false, "00:00"},
                      ClockCase{"ZeroHoursOnly", 0, false, false, false, "00"},
                      ClockCase{"HoursAndMinutes", 9000, false, true, false, "02:30"},
                      ClockCase{"SecondsAreCutNotRounded", 59.9, false, true, true, "00:00:59"},
                      ClockCase{"HoursGrowPastTwoDigits", 450000, false, true, false, "125:00"},
                      ClockCase{"HoursOnlyDropsMinutes", 9000, false, false, false, "02"},
                      ClockCase{"WorkingDaysInFront", 100000, true, true, false, "3d 03:46"},
                      ClockCase{"LessThanAWorkingDay", 20000, true, true, false, "05:33"},
                      ClockCase{"WholeWorkingDays", 57600, true, true, false, "2d 00:00"},
                      ClockCase{"Negative", -5400, false, true, false, "-01:30"},
                      ClockCase{"NegativeWithWorkingDays", -100000, true, true, false, "-3d 03:46"},
                      ClockCase{"NegativeZeroHasNoSign", -0.0, false, true, false, "00:00"},
                      ClockCase{"NegativeInfinity", -Infinity, false, true, false, "-00:00"},
                      ClockCase{"NotANumber", NotANumber, false, true, false, "00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DurationFormatter, decimalTextRoundsHalfToEven) {
    TestSupport::LocaleGuard locale(English);
    DurationFormatter formatter;
    EXPECT_EQ(formatter.decimalString(5400, false, true, 2), QStringLiteral("1.5 h"));
    EXPECT_EQ(formatter.decimalString(450, false, true, 2), QStringLiteral("0.12 h"));
    EXPECT_EQ(formatter.decimalString(1350, false, true, 2), QStringLiteral("0.38 h"));
    EXPECT_EQ(formatter.decimalString(0, false, true, 2), QStringLiteral("0 h"));
    EXPECT_EQ(formatter.decimalString(-5400, false, false, 2), QStringLiteral("-1.5"));
    EXPECT_EQ(formatter.decimalString(36000000, false, false, 2), QStringLiteral("10,000"));
    EXPECT_EQ(formatter.decimalString(5400, false, false, 0), QStringLiteral("2"));
    EXPECT_EQ(formatter.decimalString(14400, true, true, 2), QStringLiteral("0.5 d"));
}

TEST(DurationFormatter, decimalTextInTheLocalesNotation) {
    TestSupport::LocaleGuard locale(German);
    DurationFormatter formatter;
    EXPECT_EQ(formatter.decimalString(5400, false, true, 2), QStringLiteral("1,5 h"));
    EXPECT_EQ(formatter.durationFrom(QStringLiteral("1,5"), 2), 5400.0);
}

TEST(DurationFormatter, storedSettingsChooseTheText) {
    TestSupport::LocaleGuard locale(English);
    DurationFormatter formatter;
    EXPECT_EQ(formatter.stringFrom(100000, true), QStringLiteral("27:46"));
    EXPECT_EQ(formatter.stringFrom(100000, false), QStringLiteral("27"));
    formatter.configure(true, 36000, false);
    EXPECT_EQ(formatter.stringFrom(100000, true), QStringLiteral("2d 07:46"));
    formatter.configure(true, 36000, true);
    EXPECT_EQ(formatter.stringFrom(90000, true), QStringLiteral("2.5 d"));
    formatter.setShowWorkingDays(false);
    EXPECT_EQ(formatter.stringFrom(90000, true), QStringLiteral("25 h"));

    EXPECT_EQ(formatter.stringFor(QVariant(9000)), QStringLiteral("2.5 h"));
    EXPECT_EQ(formatter.stringFor(QVariant(QStringLiteral("9000"))), std::nullopt);
    EXPECT_EQ(formatter.stringFor(QVariant()), std::nullopt);
}

struct ReadCase {
    const char* name;
    const char* text;
    std::optional<double> expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class DurationReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DurationReading, acceptsWhatTheFormatterWrites) {
    TestSupport::LocaleGuard locale(English);
    DurationFormatter formatter;
    EXPECT_EQ(formatter.durationFrom(QString::fromUtf8(GetParam().text), 2), GetParam().expected);
}

constexpr double Day = 28800;

INSTANTIATE_TEST_SUITE_P(
    Cases, DurationReading,
    ::testing::Values(
        ReadCase{"BareNumberIsHours", "2", 7200}, ReadCase{"HourUnit", "2h", 7200},
        ReadCase{"HourUnitWithBlanks", " 1.5 h ", 5400}, ReadCase{"DecimalHours", "0.25", 900},
        ReadCase{"HoursAndMinutes", "1:30", 5400}, ReadCase{"MinutesOnly", "0:45", 2700},
        ReadCase{"SecondsAreIgnored", "1:30:59", 5400},
        ReadCase{"WorkingDaysAndClock", "2d 1:00", 2 * Day + 3600},
        ReadCase{"WorkingDaysAlone", "2d", 2 * Day}, ReadCase{"WorkingDaysAndHours", "1d 4", Day + 4 * 3600},
        ReadCase{"ClockTextWithWorkingDays", "3d 03:46", 3 * Day + 3 * 3600 + 46 * 60},
        ReadCase{"NegativeClockText", "-01:30", -5400},
        ReadCase{"MinusBindsToTheWholeDuration", "-1:30", -5400},
        ReadCase{"NegativeMinutesOnly", "-0:30", -1800},
        ReadCase{"NegativeWorkingDays", "-1d 03:46", -(Day + 3 * 3600 + 46 * 60)},
        ReadCase{"NegativeHours", "-2", -7200},
        ReadCase{"MathematicalMinusBindsToTheWholeDuration", "\u22121:30", -5400},
        ReadCase{"MathematicalMinusBeforeWorkingDays", "\u22121d 03:46", -(Day + 3 * 3600 + 46 * 60)},
        ReadCase{"MinuteNotANumber", "1:xx", std::nullopt}, ReadCase{"HourNotANumber", "ab:30", std::nullopt},
        ReadCase{"DayNotANumber", "xd 1:00", std::nullopt}, ReadCase{"Empty", "", std::nullopt},
        ReadCase{"Words", "two hours", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DurationFormatter, clockTextReadsBackToTheSameMinute) {
    TestSupport::LocaleGuard locale(English);
    DurationFormatter formatter;
    formatter.configure(true, 27000, false);
    for (double duration : {0.0, 60.0, 5400.0, -5400.0, 26940.0, 27000.0, 100020.0, -100020.0, -60.0}) {
        const QString text = formatter.stringFrom(duration, true);
        EXPECT_EQ(formatter.durationFrom(text, 2), duration) << text.toStdString();
    }
}

TEST(DurationFormatter, negativeDecimalTextReadsBackWhereTheLocaleWritesAMathematicalMinus) {
    TestSupport::LocaleGuard locale(QLocale(QLocale::Swedish, QLocale::Sweden));
    DurationFormatter formatter;
    const QString text = formatter.decimalString(-5400, false, true, 2);
    ASSERT_TRUE(text.startsWith(QChar(0x2212))) << text.toStdString();
    EXPECT_EQ(formatter.durationFrom(text, 2), -5400.0);
}

TEST(DurationFormatter, workingDayLengthScalesTheDayPart) {
    TestSupport::LocaleGuard locale(English);
    DurationFormatter formatter;
    formatter.setWorkingDayLengthSeconds(27000);
    EXPECT_EQ(formatter.durationFrom(QStringLiteral("2d"), 2), 54000.0);
    EXPECT_EQ(formatter.durationFrom(QStringLiteral("0.5d"), 2), 13500.0);
}

TEST(DurationFormatter, aWorkingDayOfNoLengthShowsHours) {
    TestSupport::LocaleGuard locale(English);
    DurationFormatter formatter;
    for (const double length : {0.0, -3600.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(length);
        formatter.configure(true, length, false);
        EXPECT_EQ(formatter.stringFrom(100000, true), QStringLiteral("27:46"));
        formatter.configure(true, length, true);
        EXPECT_EQ(formatter.stringFrom(90000, true), QStringLiteral("25 h"));
    }
}

} // namespace

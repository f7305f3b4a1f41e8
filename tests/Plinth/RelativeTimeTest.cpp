#include "Plinth/RelativeTime.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace {

QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Europe/Berlin"));
}

struct PhraseCase {
    const char* name;
    QDateTime date;
    QString expected;
};

void PrintTo(const PhraseCase& c, std::ostream* os) {
    *os << c.name;
}

// Measured from a fixed moment: 15 June 2024, 12:00 in Berlin.
const QDateTime Now = berlin(2024, 6, 15, 12);

class RelativeTime : public ::testing::TestWithParam<PhraseCase> {
protected:
    void SetUp() override {
        m_previous = Date::calendar();
        Date::setCalendar(DateCalendar::autoupdatingCurrent());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setNowForTesting(Now);
    }
    void TearDown() override {
        Clock::setNowForTesting(QDateTime());
        Date::setCalendar(m_previous);
        QLocale::setDefault(QLocale::c());
    }

private:
    TestSupport::TimeZoneGuard m_zone{"Europe/Berlin"};
    DateCalendar m_previous;
};

TEST_P(RelativeTime, theLargestUnitThatIsNotZeroSpeaks) {
    EXPECT_EQ(Date::timeAgoSinceNow(GetParam().date), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelativeTime,
    ::testing::Values(
        PhraseCase{"Now", Now, QStringLiteral("in 0 min.")},
        PhraseCase{"SecondsAgo", Now.addSecs(-50), QStringLiteral("in 0 min.")},
        PhraseCase{"SecondsAhead", Now.addSecs(50), QStringLiteral("in 0 min.")},
        PhraseCase{"MinutesAgo", Now.addSecs(-59 * 60), QStringLiteral("59 min. ago")},
        PhraseCase{"MinutesAhead", Now.addSecs(5 * 60), QStringLiteral("in 5 min.")},
        PhraseCase{"JustOverAnHourAgo", Now.addSecs(-61 * 60), QStringLiteral("1 hr. ago")},
        PhraseCase{"HoursAhead", Now.addSecs(23 * 3600), QStringLiteral("in 23 hr.")},
        PhraseCase{"OneWeekAhead", berlin(2024, 6, 22, 12), QStringLiteral("in 1 wk.")},
        PhraseCase{"EightDaysAhead", berlin(2024, 6, 23, 12), QStringLiteral("in 8 d")},
        PhraseCase{"ThreeWeeksAgo", berlin(2024, 5, 25, 12), QStringLiteral("3 wk. ago")},
        PhraseCase{"FifteenDaysAgo", berlin(2024, 5, 31, 12), QStringLiteral("15 d ago")},
        PhraseCase{"AMonthAndTwoDaysAgo", berlin(2024, 5, 13, 12), QStringLiteral("1 mo. ago")},
        PhraseCase{"TwoAndAHalfYearsAhead", berlin(2026, 12, 15, 12), QStringLiteral("in 2 yr.")},
        PhraseCase{"AlmostTwoYearsAgo", berlin(2022, 7, 12, 12), QStringLiteral("1 yr. ago")},
        PhraseCase{"CountInTheLocalesDigits", berlin(3274, 6, 15, 12), QStringLiteral("in 1,250 yr.")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelativeTime, aDayOverTheSpringChangeIsOneDay) {
    // Only 23 hours lie between these two noons.
    Clock::setNowForTesting(berlin(2024, 3, 31, 12));
    EXPECT_EQ(Date::timeAgoSinceNow(berlin(2024, 3, 30, 12)), QStringLiteral("1 d ago"));
}

TEST_F(RelativeTime, followsTheClock) {
    const QDateTime date = Now.addSecs(-3 * 3600);
    EXPECT_EQ(Date::timeAgoSinceNow(date), QStringLiteral("3 hr. ago"));
    Clock::advanceForTesting(-3 * 3600 - 90);
    EXPECT_EQ(Date::timeAgoSinceNow(date), QStringLiteral("in 1 min."));
}

} // namespace

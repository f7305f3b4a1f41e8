#include "app/Classes/settings/WorkingTime.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QLocale>

namespace {

const QList<double> mondayToFriday{0, 28800, 28800, 28800, 28800, 28800, 0};

class WorkingTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        Date::setCalendar(DateCalendar::autoupdatingCurrent());
        Clock::setNowForTesting(QDateTime(QDate(2024, 3, 6), QTime(10, 0), Qt::LocalTime));
    }
    void TearDown() override {
        Clock::setNowForTesting({});
        QLocale::setDefault(QLocale::c());
    }

    TestSupport::TimeZoneGuard zone{"Europe/Berlin"};
};

} // namespace

TEST_F(WorkingTimeTest, onlyTextsOfExactlySevenNumbersAreKept) {
    struct Case {
        const char* sentence;
        QString text;
        QList<double> intervals;
    };
    const QList<Case> cases{
        {"a missing text gives the default week", QString(), mondayToFriday},
        {"the empty text gives the default week", QStringLiteral(""), mondayToFriday},
        {"two values give the default week", QStringLiteral("3600,3600"), mondayToFriday},
        {"a piece beginning with a blank is skipped, leaving six",
         QStringLiteral("0, 3600,3600,3600,3600,3600,0"), mondayToFriday},
        {"a piece ending with a blank is skipped too", QStringLiteral("0,3600 ,3600,3600,3600,3600,0"),
         mondayToFriday},
        {"a piece that is no number is skipped",
         QStringLiteral("3600,x,1,2,3,4,5,6"),
         {3600, 1, 2, 3, 4, 5, 6}},
        {"fractions are kept", QStringLiteral("0,28800.5,1,2,3,4,0"), {0, 28800.5, 1, 2, 3, 4, 0}},
        {"a number no whole number can hold is skipped", QStringLiteral("1e30,1,2,3,4,5,6"), mondayToFriday},
        {"not-a-number is skipped", QStringLiteral("nan,1,2,3,4,5,6"), mondayToFriday},
        {"infinity is skipped", QStringLiteral("inf,1,2,3,4,5,6"), mondayToFriday},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkingTime(c.text).intervals, c.intervals) << c.sentence;
}

TEST_F(WorkingTimeTest, theTextFormTruncatesEachValueTowardZero) {
    EXPECT_EQ(WorkingTime(QStringLiteral("0,28800.5,28800,28800,28800,28800,3600.9")).stringValue(),
              QStringLiteral("0,28800,28800,28800,28800,28800,3600"));
    WorkingTime negative{QString()};
    negative.intervals[6] = -3600.9;
    EXPECT_EQ(negative.stringValue(), QStringLiteral("0,28800,28800,28800,28800,28800,-3600"));
    EXPECT_EQ(WorkingTime(QString()).stringValue(), QStringLiteral("0,28800,28800,28800,28800,28800,0"));
}

TEST_F(WorkingTimeTest, aDateTakesTheValueOfItsLocalWeekdaySundayFirst) {
    const WorkingTime plan(QStringLiteral("1,2,3,4,5,6,7"));
    EXPECT_EQ(plan.hours(QDateTime(QDate(2024, 3, 3), QTime(12, 0), Qt::LocalTime)), 1);  // Sunday
    EXPECT_EQ(plan.hours(QDateTime(QDate(2024, 3, 9), QTime(23, 59), Qt::LocalTime)), 7); // Saturday
    // 23:30 UTC on a Sunday is already Monday in Berlin.
    EXPECT_EQ(plan.hours(QDateTime(QDate(2024, 3, 3), QTime(23, 30), Qt::UTC)), 2);
    EXPECT_EQ(plan.hours(QDateTime()), 0);
    EXPECT_EQ(plan.weekTotal(), 28);
}

TEST_F(WorkingTimeTest, aPlanWithoutSevenValuesHasNoHoursAndNoTotal) {
    WorkingTime plan{QString()};
    plan.intervals.removeLast();
    EXPECT_EQ(plan.hours(QDateTime(QDate(2024, 3, 4), QTime(12, 0))), 0);
    EXPECT_EQ(plan.weekTotal(), 0);

    plan.fillDefaultWeek();
    EXPECT_EQ(plan.intervals, mondayToFriday);
    EXPECT_EQ(plan.weekTotal(), 144000);
}

TEST_F(WorkingTimeTest, theDefaultWeekRestsOnTheCalendarsWeekendWhateverDayItStartsOn) {
    DateCalendar calendar = DateCalendar::autoupdatingCurrent();
    calendar.setLocale(QLocale(QStringLiteral("he_IL")));
    calendar.setFirstWeekday(2);
    Date::setCalendar(calendar);
    EXPECT_EQ(WorkingTime(QString()).intervals, (QList<double>{28800, 28800, 28800, 28800, 28800, 0, 0}));
}

TEST_F(WorkingTimeTest, weekdaysAreThoseOfTheSharedCalendarsTimeZone) {
    DateCalendar calendar = DateCalendar::autoupdatingCurrent();
    calendar.setTimeZone(QTimeZone("America/New_York"));
    Date::setCalendar(calendar);
    // Monday 03:00 in Berlin is still Sunday in New York.
    EXPECT_EQ(WorkingTime(QStringLiteral("1,2,3,4,5,6,7"))
                  .hours(QDateTime(QDate(2024, 3, 4), QTime(3, 0), Qt::LocalTime)),
              1);
}

TEST_F(WorkingTimeTest, aStoredDayOutsideZeroTo24HoursReadsAsItsNearestBound) {
    struct Case {
        const char* sentence;
        QString text;
        QList<double> intervals;
        double weekTotal;
    };
    const QList<Case> cases{
        {"24 h is a whole day and stays",
         QStringLiteral("0,86400,0,0,0,0,0"),
         {0, 86400, 0, 0, 0, 0, 0},
         86400},
        {"99 h read as 24 h", QStringLiteral("0,356400,0,0,0,0,0"), {0, 86400, 0, 0, 0, 0, 0}, 86400},
        {"1,000,000,000 h read as 24 h",
         QStringLiteral("0,3600000000000,28800,0,0,0,0"),
         {0, 86400, 28800, 0, 0, 0, 0},
         115200},
        {"-3 h read as 0 h", QStringLiteral("0,-10800,28800,0,0,0,0"), {0, 0, 28800, 0, 0, 0, 0}, 28800},
        {"a week of 24 h days totals 168 h",
         QStringLiteral("99999999,99999999,99999999,99999999,99999999,99999999,99999999"),
         QList<double>(7, 86400), 604800},
    };
    for (const Case& c : cases) {
        const WorkingTime plan(c.text);
        EXPECT_EQ(plan.intervals, c.intervals) << c.sentence;
        EXPECT_EQ(plan.weekTotal(), c.weekTotal) << c.sentence;
        EXPECT_EQ(plan.stringValue().split(QLatin1Char(',')).size(), 7)
            << "the text form stays seven numbers";
    }
    // A plan filled by code is read within a day as well.
    WorkingTime filled{QString()};
    filled.intervals[1] = 3.6e12;
    filled.intervals[2] = -1;
    EXPECT_EQ(filled.hours(QDateTime(QDate(2024, 3, 4), QTime(12, 0), Qt::LocalTime)), 86400); // Monday
    EXPECT_EQ(filled.hours(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::LocalTime)), 0);     // Tuesday
    EXPECT_EQ(filled.weekTotal(), 86400 + 3 * 28800);
}

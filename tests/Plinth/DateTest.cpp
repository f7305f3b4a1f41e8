#include "Plinth/Date.h"
#include "Plinth/Clock.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace {

using Date::DurationInterval;

enum Weekday { Sunday = 1, Monday = 2 };

QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), QTimeZone("Europe/Berlin"));
}

std::string text(const QDateTime& date) {
    return date.toTimeZone(QTimeZone("Europe/Berlin")).toString(Qt::ISODateWithMs).toStdString();
}

// Berlin time, a German locale and a shared calendar with the given week rules; the
// shared calendar is put back afterwards.
class DateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = Date::calendar();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        useWeekRules(Monday, 4);
    }

    void TearDown() override {
        Date::setCalendar(m_previous);
        QLocale::setDefault(QLocale::c());
    }

    static void useWeekRules(int firstWeekday, int minimumDays) {
        DateCalendar calendar = DateCalendar::autoupdatingCurrent();
        calendar.setFirstWeekday(firstWeekday);
        calendar.setMinimumDaysInFirstWeek(minimumDays);
        Date::setCalendar(calendar);
    }

private:
    TestSupport::TimeZoneGuard m_zone{"Europe/Berlin"};
    DateCalendar m_previous;
};

#define EXPECT_SAME_INSTANT(actual, expected) EXPECT_EQ(text(actual), text(expected))

struct WeekCase {
    const char* name;
    int firstWeekday;
    int minimumDays;
    QDateTime date;
    QDateTime start;
    QDateTime end;
    int week;
};

void PrintTo(const WeekCase& c, std::ostream* os) {
    *os << c.name;
}

class DateWeek : public DateFixture, public ::testing::WithParamInterface<WeekCase> {};

TEST_P(DateWeek, boundariesAndNumberFollowTheSharedWeekRules) {
    const WeekCase& c = GetParam();
    useWeekRules(c.firstWeekday, c.minimumDays);
    EXPECT_SAME_INSTANT(Date::startOfWeek(c.date), c.start);
    EXPECT_SAME_INSTANT(Date::endOfWeek(c.date), c.end);
    EXPECT_EQ(Date::calendarWeek(c.date), c.week);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateWeek,
    ::testing::Values(WeekCase{"MondayFirstSundayBelongsToThePreviousMonday", Monday, 4,
                               berlin(2024, 3, 31, 15), berlin(2024, 3, 25), berlin(2024, 3, 31, 23, 59, 59),
                               13},
                      WeekCase{"SundayFirstSundayStartsTheWeek", Sunday, 1, berlin(2024, 3, 31, 15),
                               berlin(2024, 3, 31), berlin(2024, 4, 6, 23, 59, 59), 14},
                      WeekCase{"MondayFirstWeekAcrossTheYearEnd", Monday, 4, berlin(2026, 1, 2, 8),
                               berlin(2025, 12, 29), berlin(2026, 1, 4, 23, 59, 59), 1},
                      WeekCase{"SundayFirstWeekAcrossTheYearEnd", Sunday, 1, berlin(2025, 12, 31, 8),
                               berlin(2025, 12, 28), berlin(2026, 1, 3, 23, 59, 59), 1},
                      WeekCase{"MondayFirstLastWeekOfTheYearBefore", Monday, 4, berlin(2021, 1, 1, 12),
                               berlin(2020, 12, 28), berlin(2021, 1, 3, 23, 59, 59), 53},
                      WeekCase{"MondayFirstWeekWithTheAutumnChange", Monday, 4, berlin(2024, 10, 27, 2, 30),
                               berlin(2024, 10, 21), berlin(2024, 10, 27, 23, 59, 59), 43},
                      WeekCase{"StartOfWeekItself", Monday, 4, berlin(2024, 3, 25), berlin(2024, 3, 25),
                               berlin(2024, 3, 31, 23, 59, 59), 13}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoundaryCase {
    const char* name;
    QDateTime (*operation)(const QDateTime&);
    QDateTime date;
    QDateTime expected;
};

void PrintTo(const BoundaryCase& c, std::ostream* os) {
    *os << c.name;
}

class DateBoundary : public DateFixture, public ::testing::WithParamInterface<BoundaryCase> {};

TEST_P(DateBoundary, isAWholeSecondOnTheRightDay) {
    const BoundaryCase& c = GetParam();
    EXPECT_SAME_INSTANT(c.operation(c.date), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateBoundary,
    ::testing::Values(
        BoundaryCase{"StartOfDayDropsTheFraction", Date::startOfDay, berlin(2024, 5, 6, 0, 0, 0, 500),
                     berlin(2024, 5, 6)},
        BoundaryCase{"EndOfDayOnTheSpringChange", Date::endOfDay, berlin(2024, 3, 31, 1, 30),
                     berlin(2024, 3, 31, 23, 59, 59)},
        BoundaryCase{"EndOfDayOnTheAutumnChange", Date::endOfDay, berlin(2024, 10, 27, 12),
                     berlin(2024, 10, 27, 23, 59, 59)},
        BoundaryCase{"MidOfDay", Date::midOfDay, berlin(2024, 3, 31, 23, 10), berlin(2024, 3, 31, 12)},
        BoundaryCase{"StartOfWorkingDay", Date::startOfStandardWorkingDay, berlin(2024, 5, 6, 17, 45, 12),
                     berlin(2024, 5, 6, 9)},
        BoundaryCase{"EndOfWorkingDay", Date::endOfStandardWorkingDay, berlin(2024, 5, 6, 7),
                     berlin(2024, 5, 6, 18)},
        BoundaryCase{"StartOfMonth", Date::startOfMonth, berlin(2024, 3, 31, 15, 20), berlin(2024, 3, 1)},
        BoundaryCase{"EndOfLeapFebruary", Date::endOfMonth, berlin(2024, 2, 10),
                     berlin(2024, 2, 29, 23, 59, 59)},
        BoundaryCase{"EndOfCommonFebruary", Date::endOfMonth, berlin(2023, 2, 10),
                     berlin(2023, 2, 28, 23, 59, 59)},
        BoundaryCase{"EndOfMonthWithTheAutumnChange", Date::endOfMonth, berlin(2024, 10, 1),
                     berlin(2024, 10, 31, 23, 59, 59)},
        BoundaryCase{"StartOfFirstQuarter", Date::startOfQuarter, berlin(2024, 2, 10, 8), berlin(2024, 1, 1)},
        BoundaryCase{"EndOfFirstQuarter", Date::endOfQuarter, berlin(2024, 2, 10),
                     berlin(2024, 3, 31, 23, 59, 59)},
        BoundaryCase{"StartOfSecondQuarter", Date::startOfQuarter, berlin(2024, 5, 31, 10),
                     berlin(2024, 4, 1)},
        BoundaryCase{"EndOfThirdQuarter", Date::endOfQuarter, berlin(2024, 7, 1),
                     berlin(2024, 9, 30, 23, 59, 59)},
        BoundaryCase{"EndOfLastQuarterIsTheYearEnd", Date::endOfQuarter, berlin(2024, 11, 15),
                     berlin(2024, 12, 31, 23, 59, 59)},
        BoundaryCase{"StartOfYear", Date::startOfYear, berlin(2024, 12, 31, 23, 59, 59), berlin(2024, 1, 1)},
        BoundaryCase{"EndOfYear", Date::endOfYear, berlin(2024, 1, 1), berlin(2024, 12, 31, 23, 59, 59)},
        BoundaryCase{"RoundingHalfAMinuteUp", Date::dateByRoundingSeconds, berlin(2024, 5, 6, 10, 15, 30),
                     berlin(2024, 5, 6, 10, 16)},
        BoundaryCase{"RoundingLessThanHalfAMinuteDown", Date::dateByRoundingSeconds,
                     berlin(2024, 5, 6, 10, 15, 29), berlin(2024, 5, 6, 10, 15)},
        BoundaryCase{"RoundingIntoTheNextHour", Date::dateByRoundingSeconds, berlin(2024, 5, 6, 10, 59, 45),
                     berlin(2024, 5, 6, 11)},
        BoundaryCase{"ClippingSeconds", Date::dateByClippingSeconds, berlin(2024, 5, 6, 10, 59, 45, 300),
                     berlin(2024, 5, 6, 10, 59)},
        BoundaryCase{"NearestHourAtHalfPastRoundsUp", Date::nearestHour, berlin(2024, 5, 6, 10, 30),
                     berlin(2024, 5, 6, 11)},
        BoundaryCase{"NearestHourJustBeforeHalfPast", Date::nearestHour, berlin(2024, 5, 6, 10, 29, 59),
                     berlin(2024, 5, 6, 10)},
        BoundaryCase{"NearestHourIntoTheNextDay", Date::nearestHour, berlin(2024, 5, 6, 23, 45),
                     berlin(2024, 5, 7)},
        BoundaryCase{"NearestHourOverTheSpringGap", Date::nearestHour, berlin(2024, 3, 31, 1, 40),
                     berlin(2024, 3, 31, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// An instant written with its UTC offset, so that either pass of a repeated hour can be named.
QDateTime at(const char* isoDateTime) {
    return QDateTime::fromString(QString::fromLatin1(isoDateTime), Qt::ISODate);
}

struct ZoneCase {
    const char* name;
    const char* zone;
    QDateTime (*operation)(const QDateTime&);
    const char* date;
    const char* expected;
};

void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << c.name;
}

class DateInZone : public DateFixture, public ::testing::WithParamInterface<ZoneCase> {};

// Zone files list their changes up to 2037; their rules go on after.
QDateTime fourteenYearsOn(const QDateTime& date) {
    return Date::dateByAddingInterval(date, DurationInterval::year, 14);
}

TEST_P(DateInZone, landsOnTheRightInstant) {
    const ZoneCase& c = GetParam();
    TestSupport::TimeZoneGuard zone(c.zone);
    const QDateTime result = c.operation(at(c.date));
    const QDateTime expected = at(c.expected);
    EXPECT_EQ(result.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch())
        << result.toTimeZone(QTimeZone(c.zone)).toString(Qt::ISODate).toStdString() << " for " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateInZone,
    ::testing::Values(
        ZoneCase{"RoundingInTheSummerPassOfTheRepeatedHour", "Europe/Berlin", Date::dateByRoundingSeconds,
                 "2024-10-27T02:30:40+02:00", "2024-10-27T02:31:00+02:00"},
        ZoneCase{"RoundingInTheWinterPassOfTheRepeatedHour", "Europe/Berlin", Date::dateByRoundingSeconds,
                 "2024-10-27T02:30:40+01:00", "2024-10-27T02:31:00+01:00"},
        ZoneCase{"ClippingInTheSummerPassOfTheRepeatedHour", "Europe/Berlin", Date::dateByClippingSeconds,
                 "2024-10-27T02:59:59+02:00", "2024-10-27T02:59:00+02:00"},
        // Monrovia kept -00:44:30 until 1972: its whole minutes are at 30 seconds past UTC's.
        ZoneCase{"ClippingWhereTheOffsetHasSeconds", "Africa/Monrovia", Date::dateByClippingSeconds,
                 "1970-06-01T10:44:00Z", "1970-06-01T10:43:30Z"},
        ZoneCase{"ClippingAWholeMinuteWhereTheOffsetHasSeconds", "Africa/Monrovia",
                 Date::dateByClippingSeconds, "1970-06-01T10:44:30.250Z", "1970-06-01T10:44:30Z"},
        ZoneCase{"NearestHourInTheSummerPassOfTheRepeatedHour", "Europe/Berlin", Date::nearestHour,
                 "2024-10-27T02:20:00+02:00", "2024-10-27T02:00:00+02:00"},
        ZoneCase{"NearestHourIntoTheRepeatedHour", "Europe/Berlin", Date::nearestHour,
                 "2024-10-27T01:45:00+02:00", "2024-10-27T02:00:00+02:00"},
        ZoneCase{"NearestHourOutOfTheRepeatedHour", "Europe/Berlin", Date::nearestHour,
                 "2024-10-27T02:40:00+01:00", "2024-10-27T03:00:00+01:00"},
        // Lord Howe Island puts its clocks back from 02:00 to 01:30 and on from 02:00 to 02:30.
        ZoneCase{"NearestHourOverAHalfHourChangeBack", "Australia/Lord_Howe", Date::nearestHour,
                 "2024-04-07T01:40:00+11:00", "2024-04-07T02:00:00+10:30"},
        ZoneCase{"NearestHourIntoAHalfHourGap", "Australia/Lord_Howe", Date::nearestHour,
                 "2024-10-06T01:40:00+10:30", "2024-10-06T02:30:00+11:00"},
        ZoneCase{"YearsOnPastTheListedHalfHourChanges", "Australia/Lord_Howe", fourteenYearsOn,
                 "2024-07-01T10:00:00+10:30", "2038-07-01T10:00:00+10:30"},
        ZoneCase{"RoundingIntoTheSpringGap", "Europe/Berlin", Date::dateByRoundingSeconds,
                 "2024-03-31T01:59:40+01:00", "2024-03-31T03:00:00+02:00"},
        ZoneCase{"StartOfDayIsTheFirstOfTwoMidnights", "Atlantic/Azores", Date::startOfDay,
                 "2023-10-29T00:30:00+00:00", "2023-10-29T00:00:00+00:00"},
        ZoneCase{"StartOfDayFromTheSecondPassOfMidnight", "Atlantic/Azores", Date::startOfDay,
                 "2023-10-29T00:30:00-01:00", "2023-10-29T00:00:00+00:00"},
        ZoneCase{"StartOfDayWhenClocksGoBackJustAfterMidnight", "America/St_Johns", Date::startOfDay,
                 "2009-11-01T00:30:00-03:30", "2009-11-01T00:00:00-02:30"},
        ZoneCase{"StartOfDayAfterASkippedMidnight", "America/Sao_Paulo", Date::startOfDay,
                 "2018-11-04T10:00:00-02:00", "2018-11-04T01:00:00-02:00"},
        ZoneCase{"StartOfWeekOnARepeatedMidnight", "Asia/Jerusalem", Date::startOfWeek,
                 "2002-10-07T00:30:00+02:00", "2002-10-07T00:00:00+03:00"},
        ZoneCase{"StartOfMonthOnARepeatedMidnight", "America/Havana", Date::startOfMonth,
                 "2020-11-01T00:30:00-05:00", "2020-11-01T00:00:00-04:00"},
        ZoneCase{"StartOfYearAfterASkippedMidnight", "America/Lima", Date::startOfYear,
                 "1994-01-01T12:00:00-04:00", "1994-01-01T01:00:00-04:00"},
        ZoneCase{"StartOfDayUnderTheSystemsCurrentRules", "Asia/Almaty", Date::startOfDay,
                 "2025-06-10T12:00:00+05:00", "2025-06-10T00:00:00+05:00"},
        ZoneCase{"EndOfDayUnderTheSystemsCurrentRules", "Asia/Almaty", Date::endOfDay,
                 "2025-06-10T12:00:00+05:00", "2025-06-10T23:59:59+05:00"},
        // Where the clocks go back at midnight the day's last hour repeats, and the day
        // ends at the second pass of 23:59:59, the second before the next day starts.
        ZoneCase{"TehranEndOfDayWhoseLastHourRepeats", "Asia/Tehran", Date::endOfDay,
                 "2013-09-21T12:00:00+04:30", "2013-09-21T23:59:59+03:30"},
        ZoneCase{"TehranEndOfDayFromTheSecondPassOfTheLastHour", "Asia/Tehran", Date::endOfDay,
                 "2013-09-21T23:00:00+03:30", "2013-09-21T23:59:59+03:30"},
        ZoneCase{"TehranStartOfDayFromTheSecondPassOfTheLastHour", "Asia/Tehran", Date::startOfDay,
                 "2013-09-21T23:00:00+03:30", "2013-09-21T00:00:00+04:30"},
        ZoneCase{"SaoPauloEndOfDayWhoseLastHourRepeats", "America/Sao_Paulo", Date::endOfDay,
                 "2019-02-16T08:00:00-02:00", "2019-02-16T23:59:59-03:00"},
        ZoneCase{"SaoPauloEndOfAWeekWithTheRepeatedHourOnItsSaturday", "America/Sao_Paulo", Date::endOfWeek,
                 "2019-02-13T08:00:00-02:00", "2019-02-17T23:59:59-03:00"},
        ZoneCase{"SaoPauloEndOfMonthFromTheSecondPassOfTheRepeatedHour", "America/Sao_Paulo",
                 Date::endOfMonth, "2019-02-16T23:30:00-03:00", "2019-02-28T23:59:59-03:00"},
        ZoneCase{"SaoPauloEndOfDayBeforeASkippedMidnight", "America/Sao_Paulo", Date::endOfDay,
                 "2018-11-03T12:00:00-03:00", "2018-11-03T23:59:59-03:00"},
        // St. John's put its clocks back from 00:01 to 23:01: midnight comes twice, the next
        // day starts at the first, and the second pass of 23:01 to 23:59:59, though it shows
        // the date before, comes after that start and belongs to the next day and month.
        ZoneCase{"StJohnsEndOfDayBeforeClocksGoBackJustAfterMidnight", "America/St_Johns", Date::endOfDay,
                 "2009-10-31T12:00:00-02:30", "2009-10-31T23:59:59-02:30"},
        ZoneCase{"StJohnsEndOfMonthBeforeClocksGoBackJustAfterMidnight", "America/St_Johns", Date::endOfMonth,
                 "2009-10-15T12:00:00-02:30", "2009-10-31T23:59:59-02:30"},
        ZoneCase{"StJohnsStartOfDayFromTheSecondPassOfTheLateHour", "America/St_Johns", Date::startOfDay,
                 "2009-10-31T23:30:00-03:30", "2009-11-01T00:00:00-02:30"},
        ZoneCase{"StJohnsEndOfDayFromTheSecondPassOfTheLateHour", "America/St_Johns", Date::endOfDay,
                 "2009-10-31T23:30:00-03:30", "2009-11-01T23:59:59-03:30"},
        ZoneCase{"StJohnsStartOfMonthFromTheSecondPassOfTheLateHour", "America/St_Johns", Date::startOfMonth,
                 "2009-10-31T23:30:00-03:30", "2009-11-01T00:00:00-02:30"},
        ZoneCase{"StJohnsEndOfMonthFromTheSecondPassOfTheLateHour", "America/St_Johns", Date::endOfMonth,
                 "2009-10-31T23:30:00-03:30", "2009-11-30T23:59:59-03:30"},
        // In spring its clocks went from 00:01 to 01:01: midnight stays, the gap follows it.
        ZoneCase{"StJohnsStartOfDayWhoseFirstHourIsSkipped", "America/St_Johns", Date::startOfDay,
                 "2009-03-08T12:00:00-02:30", "2009-03-08T00:00:00-03:30"},
        ZoneCase{"StJohnsEndOfDayBeforeTheGapJustAfterMidnight", "America/St_Johns", Date::endOfDay,
                 "2009-03-07T12:00:00-03:30", "2009-03-07T23:59:59-03:30"},
        ZoneCase{
            "StJohnsDayOnIntoTheGapJustAfterMidnight", "America/St_Johns",
            [](const QDateTime& date) { return Date::dateByAddingInterval(date, DurationInterval::day, 1); },
            "2009-03-07T00:30:00-03:30", "2009-03-08T01:30:00-02:30"},
        // Calendar steps and wall-clock times that land in a gap move on by its length.
        ZoneCase{
            "DayOnIntoASkippedMidnight", "America/Sao_Paulo",
            [](const QDateTime& date) { return Date::dateByAddingInterval(date, DurationInterval::day, 1); },
            "2018-11-03T00:30:00-03:00", "2018-11-04T01:30:00-02:00"},
        ZoneCase{
            "DayBackIntoASkippedMidnight", "America/Sao_Paulo",
            [](const QDateTime& date) { return Date::dateByAddingInterval(date, DurationInterval::day, -1); },
            "2018-11-05T00:15:00-02:00", "2018-11-04T01:15:00-02:00"},
        ZoneCase{
            "DayOnIntoAHalfHourGap", "Australia/Lord_Howe",
            [](const QDateTime& date) { return Date::dateByAddingInterval(date, DurationInterval::day, 1); },
            "2023-09-30T02:10:00+10:30", "2023-10-01T02:40:00+11:00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NightCase {
    const char* name;
    const char* zone;
    const char* from;
};

void PrintTo(const NightCase& c, std::ostream* os) {
    *os << c.name;
}

class DatePeriodsOverAClockChange : public DateFixture, public ::testing::WithParamInterface<NightCase> {};

// Every instant of a night with a clock change, ten minutes apart, lies in its day, week,
// month, quarter and year, and each of them ends one second before the next one starts.
TEST_P(DatePeriodsOverAClockChange, holdEveryInstantAndEndOneSecondBeforeTheNextStarts) {
    const NightCase& c = GetParam();
    TestSupport::TimeZoneGuard zone(c.zone);
    const struct {
        const char* name;
        QDateTime (*start)(const QDateTime&);
        QDateTime (*end)(const QDateTime&);
    } periods[] = {
        {"day", Date::startOfDay, Date::endOfDay},
        {"week", Date::startOfWeek, Date::endOfWeek},
        {"month", Date::startOfMonth, Date::endOfMonth},
        {"quarter", Date::startOfQuarter, Date::endOfQuarter},
        {"year", Date::startOfYear, Date::endOfYear},
    };
    const auto shown = [&](const QDateTime& date) {
        return date.toTimeZone(QTimeZone(c.zone)).toString(Qt::ISODate).toStdString();
    };
    for (const int firstWeekday : {Sunday, Monday}) {
        useWeekRules(firstWeekday, 1);
        for (int step = 0; step <= 36; ++step) {
            const QDateTime instant = at(c.from).addSecs(step * 600);
            for (const auto& period : periods) {
                SCOPED_TRACE(testing::Message() << period.name << " of " << shown(instant) << ", weeks from "
                                                << (firstWeekday == Sunday ? "Sunday" : "Monday"));
                const QDateTime start = period.start(instant);
                const QDateTime end = period.end(instant);
                EXPECT_LE(start, instant) << shown(start);
                EXPECT_GE(end, instant) << shown(end);
                EXPECT_EQ(shown(period.start(end.addSecs(1))), shown(end.addSecs(1)));
                EXPECT_EQ(shown(period.end(start.addSecs(-1))), shown(start.addSecs(-1)));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatePeriodsOverAClockChange,
    ::testing::Values(
        NightCase{"StJohnsClocksBackJustAfterMidnight", "America/St_Johns", "2009-10-31T21:30:00-02:30"},
        NightCase{"StJohnsClocksOnJustAfterMidnight", "America/St_Johns", "2009-03-07T21:30:00-03:30"},
        NightCase{"TehranClocksBackAtMidnight", "Asia/Tehran", "2013-09-21T21:00:00+04:30"},
        NightCase{"SaoPauloClocksBackAtMidnight", "America/Sao_Paulo", "2019-02-16T21:00:00-02:00"},
        NightCase{"SaoPauloMidnightSkipped", "America/Sao_Paulo", "2018-11-03T21:00:00-03:00"},
        NightCase{"AzoresMidnightRepeated", "Atlantic/Azores", "2023-10-28T21:00:00+00:00"},
        NightCase{"BerlinAutumn", "Europe/Berlin", "2024-10-26T23:00:00+02:00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DayCountCase {
    const char* name;
    const char* zone;
    const char* date;
    const char* until;
    qint64 days;
};

void PrintTo(const DayCountCase& c, std::ostream* os) {
    *os << c.name;
}

class DateDayCount : public DateFixture, public ::testing::WithParamInterface<DayCountCase> {};

TEST_P(DateDayCount, countsCalendarDates) {
    const DayCountCase& c = GetParam();
    TestSupport::TimeZoneGuard zone(c.zone);
    EXPECT_EQ(Date::numberOfDaysBetweenNotIncludingTime(at(c.date), at(c.until)), c.days);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateDayCount,
    ::testing::Values(DayCountCase{"OverASkippedMidnight", "America/Sao_Paulo", "2018-11-04T10:00:00-02:00",
                                   "2018-11-05T10:00:00-02:00", 1},
                      DayCountCase{"FromADayWithoutMidnight", "Asia/Tehran", "2019-03-22T10:00:00+04:30",
                                   "2019-03-23T10:00:00+04:30", 1},
                      DayCountCase{"BackToADayWithTwoMidnights", "America/St_Johns",
                                   "2009-06-02T10:00:00-02:30", "2008-11-02T10:00:00-03:30", -212},
                      DayCountCase{"IntoTheSecondPassOfMidnight", "Atlantic/Azores",
                                   "2023-10-28T23:59:00+00:00", "2023-10-29T00:30:00-01:00", 1},
                      DayCountCase{"BackFromTheRepeatedHour", "Europe/Berlin", "2024-10-27T02:30:00+01:00",
                                   "2024-10-26T23:59:00+02:00", -1},
                      DayCountCase{"OverTheLeapDay", "Europe/Berlin", "2024-02-28T23:00:00+01:00",
                                   "2024-03-01T00:30:00+01:00", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateFixture, quarterCountsFromZero) {
    const std::pair<int, int> monthToQuarter[] = {{1, 0}, {3, 0}, {4, 1},  {6, 1},
                                                  {7, 2}, {9, 2}, {10, 3}, {12, 3}};
    for (const auto& [month, quarter] : monthToQuarter)
        EXPECT_EQ(Date::quarter(berlin(2024, month, 15)), quarter) << month;
}

struct StepCase {
    const char* name;
    QDateTime date;
    Date::DurationInterval interval;
    qint64 multiplier;
    QDateTime expected;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class DateStep : public DateFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DateStep, movesByCalendarIntervalsKeepingTheTimeOfDay) {
    const StepCase& c = GetParam();
    EXPECT_SAME_INSTANT(Date::dateByAddingInterval(c.date, c.interval, c.multiplier), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateStep,
    ::testing::Values(
        StepCase{"QuarterBackClampsToLeapFebruary", berlin(2024, 5, 31, 10, 20), DurationInterval::quarter,
                 -1, berlin(2024, 2, 29, 10, 20)},
        StepCase{"QuarterBackClampsToFebruary", berlin(2023, 5, 31, 10, 20), DurationInterval::quarter, -1,
                 berlin(2023, 2, 28, 10, 20)},
        StepCase{"QuarterForward", berlin(2024, 11, 30), DurationInterval::quarter, 1, berlin(2025, 2, 28)},
        StepCase{"MonthForwardClamps", berlin(2024, 1, 31, 8), DurationInterval::month, 1,
                 berlin(2024, 2, 29, 8)},
        StepCase{"MonthsBackOverTheYear", berlin(2024, 2, 15), DurationInterval::month, -3,
                 berlin(2023, 11, 15)},
        StepCase{"YearFromLeapDay", berlin(2024, 2, 29), DurationInterval::year, 1, berlin(2025, 2, 28)},
        StepCase{"DayOverTheSpringChange", berlin(2024, 3, 30, 12), DurationInterval::day, 1,
                 berlin(2024, 3, 31, 12)},
        StepCase{"DayBackOverTheAutumnChange", berlin(2024, 10, 28, 0, 30), DurationInterval::day, -1,
                 berlin(2024, 10, 27, 0, 30)},
        StepCase{"DayIntoTheRepeatedHourKeepsSummerTime", at("2024-10-26T02:30:00+02:00"),
                 DurationInterval::day, 1, at("2024-10-27T02:30:00+02:00")},
        StepCase{"WeekBackIntoTheRepeatedHourKeepsWinterTime", at("2024-11-03T02:30:00+01:00"),
                 DurationInterval::week, -1, at("2024-10-27T02:30:00+01:00")},
        StepCase{"WeekOverTheSpringChange", berlin(2024, 3, 25, 9), DurationInterval::week, 1,
                 berlin(2024, 4, 1, 9)},
        StepCase{"WeeksBack", berlin(2024, 1, 10, 9), DurationInterval::week, -2, berlin(2023, 12, 27, 9)},
        // Into the hour the clocks skip in spring, either way: on by the gap's length.
        StepCase{"WeeksOnIntoTheSpringGap", at("2003-03-16T02:26:50+01:00"), DurationInterval::week, 2,
                 at("2003-03-30T03:26:50+02:00")},
        StepCase{"DayOnIntoTheSpringGap", at("2024-03-30T02:30:00+01:00"), DurationInterval::day, 1,
                 at("2024-03-31T03:30:00+02:00")},
        StepCase{"DayBackIntoTheSpringGap", at("2024-04-01T02:30:00+02:00"), DurationInterval::day, -1,
                 at("2024-03-31T03:30:00+02:00")},
        StepCase{"WeekBackIntoTheSpringGap", at("2024-04-07T02:20:00+02:00"), DurationInterval::week, -1,
                 at("2024-03-31T03:20:00+02:00")},
        StepCase{"MonthsOnIntoTheSpringGap", at("2024-01-31T02:15:00+01:00"), DurationInterval::month, 2,
                 at("2024-03-31T03:15:00+02:00")},
        StepCase{"MonthsBackIntoTheSpringGap", at("2024-05-31T02:45:00+02:00"), DurationInterval::month, -2,
                 at("2024-03-31T03:45:00+02:00")},
        StepCase{"QuarterOnIntoTheSpringGap", at("2023-12-31T02:00:00+01:00"), DurationInterval::quarter, 1,
                 at("2024-03-31T03:00:00+02:00")},
        StepCase{"QuarterBackIntoTheSpringGap", at("2025-06-30T02:05:00+02:00"), DurationInterval::quarter,
                 -1, at("2025-03-30T03:05:00+02:00")},
        StepCase{"YearOnIntoTheSpringGap", at("2023-03-31T02:30:00+02:00"), DurationInterval::year, 1,
                 at("2024-03-31T03:30:00+02:00")},
        StepCase{"YearBackIntoTheSpringGap", at("2026-03-30T02:59:59+02:00"), DurationInterval::year, -1,
                 at("2025-03-30T03:59:59+02:00")},
        StepCase{"DayOnOutOfTheSpringGapKeepsTheClockTime", at("2024-03-31T03:30:00+02:00"),
                 DurationInterval::day, 1, at("2024-04-01T03:30:00+02:00")},
        StepCase{"DayOnOntoLeapDay", berlin(2024, 2, 28, 23, 30), DurationInterval::day, 1,
                 berlin(2024, 2, 29, 23, 30)},
        StepCase{"MonthBackClampsToLeapDay", berlin(2024, 3, 31, 12), DurationInterval::month, -1,
                 berlin(2024, 2, 29, 12)},
        StepCase{"FourYearsFromLeapDayKeepIt", berlin(2024, 2, 29, 8), DurationInterval::year, 4,
                 berlin(2028, 2, 29, 8)},
        StepCase{"YearBackFromLeapDay", berlin(2024, 2, 29, 8), DurationInterval::year, -1,
                 berlin(2023, 2, 28, 8)},
        StepCase{"YearsOnPastTheListedChangesInSummerTime", berlin(2024, 5, 6, 10), DurationInterval::year,
                 55, berlin(2079, 5, 6, 10)},
        StepCase{"ZeroKeepsTheInstantWithItsFraction", berlin(2024, 5, 6, 10, 15, 30, 250),
                 DurationInterval::year, 0, berlin(2024, 5, 6, 10, 15, 30, 250)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateFixture, aWallClockTimeTheClocksSkipMovesOnByTheGapsLengthButADayStartsAtItsEnd) {
    const DateCalendar calendar = Date::calendar();
    DateComponents c;
    c.year = 2024;
    c.month = 3;
    c.day = 31;
    c.hour = 2;
    c.minute = 30;
    c.second = 10;
    EXPECT_SAME_INSTANT(calendar.date(c), at("2024-03-31T03:30:10+02:00"));
    EXPECT_SAME_INSTANT(calendar.startOfDay(c), berlin(2024, 3, 31));
    c.day = 32;
    EXPECT_SAME_INSTANT(calendar.startOfDay(c), berlin(2024, 4, 1)) << "composed leniently";

    TestSupport::TimeZoneGuard saoPaulo("America/Sao_Paulo");
    c = DateComponents{2018, 11, 4, 0, 20};
    EXPECT_EQ(calendar.date(c), at("2018-11-04T01:20:00-02:00"));
    EXPECT_EQ(calendar.startOfDay(c), at("2018-11-04T01:00:00-02:00"));
}

TEST_F(DateFixture, durationIntervalRawValues) {
    EXPECT_EQ(Date::durationIntervalFromRawValue(0), DurationInterval::year);
    EXPECT_EQ(Date::durationIntervalFromRawValue(1), DurationInterval::quarter);
    EXPECT_EQ(Date::durationIntervalFromRawValue(4), DurationInterval::day);
    EXPECT_EQ(Date::durationIntervalFromRawValue(5), std::nullopt);
    EXPECT_EQ(Date::durationIntervalFromRawValue(-1), std::nullopt);
}

std::vector<QDateTime> walk(const QDateTime& from, const QDateTime& to) {
    std::vector<QDateTime> days;
    Date::loopDays(from, to, [&days](const QDateTime& day) { days.push_back(day); });
    return days;
}

TEST_F(DateFixture, loopDaysGivesTheNoonOfEveryDayOnce) {
    std::vector<QDateTime> days = walk(berlin(2024, 3, 25, 18), berlin(2024, 3, 27, 8));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_SAME_INSTANT(days[0], berlin(2024, 3, 25, 12));
    EXPECT_SAME_INSTANT(days[1], berlin(2024, 3, 26, 12));
    EXPECT_SAME_INSTANT(days[2], berlin(2024, 3, 27, 12));

    days = walk(berlin(2024, 3, 30, 23), berlin(2024, 4, 1));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_SAME_INSTANT(days[1], berlin(2024, 3, 31, 12));
    EXPECT_SAME_INSTANT(days[2], berlin(2024, 4, 1, 12));

    EXPECT_EQ(walk(berlin(2024, 10, 26), berlin(2024, 10, 28)).size(), 3u);
    EXPECT_TRUE(walk(berlin(2024, 3, 27), berlin(2024, 3, 25)).empty());
    EXPECT_EQ(walk(berlin(2024, 3, 27, 23), berlin(2024, 3, 27, 1)).size(), 1u);
}

TEST_F(DateFixture, countingDaysWeeksAndMonths) {
    EXPECT_EQ(Date::numberOfDaysBetweenNotIncludingTime(berlin(2024, 5, 6, 23, 59), berlin(2024, 5, 7, 0, 1)),
              1);
    EXPECT_EQ(Date::numberOfDaysBetweenNotIncludingTime(berlin(2024, 5, 6, 23, 59), berlin(2024, 5, 6, 0, 1)),
              0);
    EXPECT_EQ(Date::numberOfDaysBetweenNotIncludingTime(berlin(2024, 5, 6), berlin(2024, 5, 5, 22)), -1);
    // The spring day has 23 hours and still counts as one day.
    EXPECT_EQ(
        Date::numberOfDaysBetweenNotIncludingTime(berlin(2024, 3, 31, 0, 30), berlin(2024, 4, 1, 0, 30)), 1);

    EXPECT_EQ(Date::numberOfDaysUntilDate(berlin(2024, 5, 6, 8), berlin(2024, 5, 6, 20)), 1);
    EXPECT_EQ(Date::numberOfDaysUntilDate(berlin(2024, 5, 6), berlin(2024, 5, 5)), 0);
    EXPECT_EQ(Date::numberOfDaysUntilDate(berlin(2024, 3, 30, 23), berlin(2024, 4, 1, 1)), 3);
    EXPECT_EQ(Date::numberOfDaysUntilDate(berlin(2024, 10, 26), berlin(2024, 10, 28)), 3);

    EXPECT_EQ(Date::numberOfWeeksUntilDate(berlin(2024, 5, 6), berlin(2024, 5, 12)), 1);
    EXPECT_EQ(Date::numberOfWeeksUntilDate(berlin(2024, 5, 6), berlin(2024, 5, 13)), 2);
    EXPECT_EQ(Date::numberOfWeeksUntilDate(berlin(2024, 3, 25), berlin(2024, 4, 1)), 2);

    EXPECT_EQ(Date::numberOfMonthsUntilDate(berlin(2024, 1, 15), berlin(2024, 2, 14)), 1);
    EXPECT_EQ(Date::numberOfMonthsUntilDate(berlin(2024, 1, 15), berlin(2024, 2, 15)), 2);
    EXPECT_EQ(Date::numberOfMonthsUntilDate(berlin(2024, 3, 1), berlin(2024, 1, 15)), 0);
    EXPECT_EQ(Date::numberOfMonthsUntilDate(berlin(2024, 3, 20), berlin(2024, 1, 15)), -1);
}

TEST_F(DateFixture, sameWeekNeedsTheSameWeekBasedYear) {
    // Week 5 of 2023 and week 5 of 2024 are a year apart.
    ASSERT_EQ(Date::calendarWeek(berlin(2023, 2, 1)), 5);
    ASSERT_EQ(Date::calendarWeek(berlin(2024, 1, 31)), 5);
    EXPECT_FALSE(Date::isSameWeekDate(berlin(2023, 2, 1), berlin(2024, 1, 31)));
    // 30 December 2024 already lies in week 1 of 2025.
    EXPECT_TRUE(Date::isSameWeekDate(berlin(2024, 12, 30), berlin(2025, 1, 3)));
    EXPECT_TRUE(Date::isSameWeekDate(berlin(2024, 3, 25), berlin(2024, 3, 31, 23, 59, 59)));
    EXPECT_FALSE(Date::isSameWeekDate(berlin(2024, 3, 31), berlin(2024, 4, 1)));

    useWeekRules(Sunday, 1);
    EXPECT_TRUE(Date::isSameWeekDate(berlin(2024, 3, 31), berlin(2024, 4, 1)));
    EXPECT_FALSE(Date::isSameWeekDate(berlin(2024, 3, 30), berlin(2024, 3, 31)));
}

TEST_F(DateFixture, sameDayMonthAndYear) {
    EXPECT_TRUE(Date::isSameDayDate(berlin(2024, 3, 31), berlin(2024, 3, 31, 23, 59, 59)));
    EXPECT_FALSE(Date::isSameDayDate(berlin(2024, 3, 31), berlin(2023, 3, 31)));
    EXPECT_TRUE(Date::isSameMonthDate(berlin(2024, 3, 1), berlin(2024, 3, 31)));
    EXPECT_FALSE(Date::isSameMonthDate(berlin(2024, 3, 1), berlin(2023, 3, 1)));
    EXPECT_TRUE(Date::isSameYearDate(berlin(2024, 1, 1), berlin(2024, 12, 31, 23)));
    EXPECT_FALSE(Date::isSameYearDate(berlin(2024, 12, 31, 23, 59, 59), berlin(2025, 1, 1)));
}

TEST_F(DateFixture, weekendTests) {
    const QDateTime friday = berlin(2024, 5, 10, 12);
    const QDateTime saturday = berlin(2024, 5, 11, 12);
    const QDateTime sunday = berlin(2024, 5, 12, 12);
    EXPECT_FALSE(Date::isWeekendDate(friday));
    EXPECT_TRUE(Date::isWeekendDate(saturday));
    EXPECT_TRUE(Date::isWeekendDate(sunday));
    EXPECT_TRUE(Date::isFirstWeekendDay(saturday));
    EXPECT_FALSE(Date::isFirstWeekendDay(sunday));
    EXPECT_TRUE(Date::isLastWeekendDay(sunday));
    EXPECT_FALSE(Date::isLastWeekendDay(saturday));

    // Friday and Saturday are the weekend in Egypt; the first and last weekend day do not move.
    DateCalendar egypt = Date::calendar();
    egypt.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    Date::setCalendar(egypt);
    EXPECT_TRUE(Date::isWeekendDate(friday));
    EXPECT_FALSE(Date::isWeekendDate(sunday));
    EXPECT_TRUE(Date::isFirstWeekendDay(saturday));
    EXPECT_TRUE(Date::isLastWeekendDay(sunday));
}

TEST_F(DateFixture, todayPastAndSeconds) {
    Clock::setNowForTesting(berlin(2024, 3, 31, 0, 30));
    EXPECT_TRUE(Date::isTodayDate(berlin(2024, 3, 31, 23, 59, 59)));
    EXPECT_FALSE(Date::isTodayDate(berlin(2024, 3, 30, 23, 59, 59)));
    EXPECT_TRUE(Date::isPastDate(berlin(2024, 3, 31, 0, 29, 59)));
    EXPECT_FALSE(Date::isPastDate(berlin(2024, 3, 31, 0, 30)));
    EXPECT_FALSE(Date::isPastDate(berlin(2024, 3, 31, 3)));
    Clock::setNowForTesting(QDateTime());

    EXPECT_FALSE(Date::hasSeconds(berlin(2024, 5, 6, 10, 15, 0, 700)));
    EXPECT_TRUE(Date::hasSeconds(berlin(2024, 5, 6, 10, 15, 1)));
    // Monrovia's clocks ran 44 min 30 s behind UTC until 1972.
    TestSupport::TimeZoneGuard monrovia("Africa/Monrovia");
    EXPECT_FALSE(Date::hasSeconds(at("1970-06-01T10:44:30Z")));
    EXPECT_TRUE(Date::hasSeconds(at("1970-06-01T10:44:00Z")));
}

TEST_F(DateFixture, componentsInTheSharedCalendar) {
    const DateComponents c = Date::dateComponentsFromDate(berlin(2024, 3, 31, 3, 4, 5));
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 31);
    EXPECT_EQ(c.hour, 3);
    EXPECT_EQ(c.minute, 4);
    EXPECT_EQ(c.second, 5);
    EXPECT_EQ(c.weekday, 1);
    EXPECT_EQ(c.weekdayOrdinal, 5);
    EXPECT_EQ(c.weekOfYear, 13);
}

TEST_F(DateFixture, theUsersCalendarFollowsLocaleAndTimeZone) {
    Date::setCalendar(DateCalendar::autoupdatingCurrent());
    EXPECT_EQ(Date::calendar().firstWeekday(), Monday);
    EXPECT_EQ(Date::calendar().minimumDaysInFirstWeek(), 4);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Date::calendar().firstWeekday(), Sunday);
    EXPECT_SAME_INSTANT(Date::startOfWeek(berlin(2024, 3, 31, 15)), berlin(2024, 3, 31));

    TestSupport::TimeZoneGuard tokyo("Asia/Tokyo");
    const QDateTime tokyoMidnight(QDate(2024, 5, 7), QTime(0, 0), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(Date::startOfDay(berlin(2024, 5, 6, 20)), tokyoMidnight);
}

TEST_F(DateFixture, explicitTimeZoneOutranksTheSystem) {
    DateCalendar calendar = Date::calendar();
    calendar.setTimeZone(QTimeZone("America/New_York"));
    Date::setCalendar(calendar);
    // 02:00 in Berlin is 20:00 of the day before in New York.
    EXPECT_EQ(Date::startOfDay(berlin(2024, 5, 7, 2)),
              QDateTime(QDate(2024, 5, 6), QTime(0, 0), QTimeZone("America/New_York")));
}

TEST_F(DateFixture, hourFormatOfTheLocale) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(Date::usesAMPMFormat());
    EXPECT_EQ(Date::hourFormatRespectingLocale(), QStringLiteral("h"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_FALSE(Date::usesAMPMFormat());
    EXPECT_EQ(Date::hourFormatRespectingLocale(), QStringLiteral("H"));
}

} // namespace

#include "Plinth/TimeZoneRules.h"

#include <gtest/gtest.h>

namespace {

qint64 utc(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch();
}

// Wall-clock milliseconds: the local time counted as if it were UTC.
qint64 wall(int year, int month, int day, int hour, int minute = 0) {
    return utc(year, month, day, hour, minute);
}

TEST(TimeZoneRules, offsetsHoldAcrossCenturiesAskedInAnyOrder) {
    TimeZoneRules berlin(QTimeZone("Europe/Berlin"));
    const std::pair<qint64, int> offsets[] = {
        {utc(2024, 7, 1), 7200},     {utc(1916, 7, 1), 7200}, {utc(1920, 1, 15), 3600},
        {utc(2100, 7, 1), 7200},     {utc(2100, 1, 1), 3600}, {utc(2024, 3, 31, 0, 59), 3600},
        {utc(2024, 3, 31, 1), 7200}, {utc(2024, 1, 1), 3600},
    };
    for (const auto& [instant, offset] : offsets)
        EXPECT_EQ(berlin.offsetAt(instant), offset)
            << QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc()).toString(Qt::ISODate).toStdString();
}

// Zone files list their changes up to 2037 and leave the years after to a rule. Looked up
// from today, every change of those years is where the system's zone data has it, the
// offsets on its two sides agreeing, and so is every day between.
TEST(TimeZoneRules, offsetsFollowTheSystemsZoneDataPastTheListedChanges) {
    constexpr qint64 day = 86'400'000;
    const struct {
        const char* zone;
        int changes;
    } cases[] = {
        {"Europe/Berlin", 88},
        {"Australia/Lord_Howe", 88},
        {"America/Sao_Paulo", 0},
        {"Asia/Tokyo", 0},
        {"UTC", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const QTimeZone zone(c.zone);
        const auto system = [&](qint64 at) {
            return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(at, QTimeZone::utc()));
        };
        TimeZoneRules rules(zone);
        ASSERT_EQ(rules.offsetAt(utc(2024, 6, 1)), system(utc(2024, 6, 1)));
        int changes = 0;
        for (qint64 at = utc(2030, 1, 1); at < utc(2074, 1, 1); at += day) {
            const int offset = system(at);
            ASSERT_EQ(rules.offsetAt(at), offset)
                << QDateTime::fromMSecsSinceEpoch(at, QTimeZone::utc()).toString(Qt::ISODate).toStdString();
            if (system(at + day) == offset)
                continue;
            ++changes;
            // The change by the system's data, to the second: the offsets just before and from it.
            qint64 before = at;
            qint64 after = at + day;
            while (after - before > 1000) {
                const qint64 middle = before + (after - before) / 2;
                if (system(middle) == offset)
                    before = middle;
                else
                    after = middle;
            }
            EXPECT_EQ(rules.offsetAt(before), offset);
            EXPECT_EQ(rules.offsetAt(after), system(after));
        }
        EXPECT_EQ(changes, c.changes) << "two a year where the clocks change";
    }
}

TEST(TimeZoneRules, wallClockTimesShownTwiceOrSkipped) {
    TimeZoneRules berlin(QTimeZone("Europe/Berlin"));
    EXPECT_EQ(berlin.instantOf(wall(2024, 5, 6, 10)), utc(2024, 5, 6, 8));
    // 02:30 on the autumn day: first in summer time, then again in winter time.
    EXPECT_EQ(berlin.instantOf(wall(2024, 10, 27, 2, 30)), utc(2024, 10, 27, 0, 30));
    EXPECT_EQ(berlin.instantOf(wall(2024, 10, 27, 2, 30), 3600), utc(2024, 10, 27, 1, 30));
    EXPECT_EQ(berlin.instantOf(wall(2024, 10, 27, 2, 30), 7200), utc(2024, 10, 27, 0, 30));
    // An offset that holds for one pass only does not move a time shown once.
    EXPECT_EQ(berlin.instantOf(wall(2024, 10, 27, 3, 30), 7200), utc(2024, 10, 27, 2, 30));
    // 02:30 on the spring day does not exist: on by the gap's length it is 03:30 summer time,
    // and the gap ends at 03:00 summer time.
    using Skipped = TimeZoneRules::SkippedTime;
    EXPECT_EQ(berlin.instantOf(wall(2024, 3, 31, 2, 30)), utc(2024, 3, 31, 1, 30));
    EXPECT_EQ(berlin.instantOf(wall(2024, 3, 31, 2, 30), std::nullopt, Skipped::endOfTheGap),
              utc(2024, 3, 31, 1));
    // A gap of half an hour (Lord Howe Island, 02:00 to 02:30): 02:10 is 02:40.
    TimeZoneRules lordHowe(QTimeZone("Australia/Lord_Howe"));
    EXPECT_EQ(lordHowe.instantOf(wall(2023, 10, 1, 2, 10)), utc(2023, 9, 30, 15, 40));
    EXPECT_EQ(lordHowe.instantOf(wall(2023, 10, 1, 2, 10), std::nullopt, Skipped::endOfTheGap),
              utc(2023, 9, 30, 15, 30));

    TimeZoneRules utcZone(QTimeZone::utc());
    EXPECT_EQ(utcZone.offsetAt(utc(2024, 3, 31, 1)), 0);
    EXPECT_EQ(utcZone.instantOf(wall(2024, 3, 31, 2, 30)), utc(2024, 3, 31, 2, 30));
    EXPECT_EQ(utcZone.instantOf(wall(2024, 3, 31, 2, 30), std::nullopt, Skipped::endOfTheGap),
              utc(2024, 3, 31, 2, 30));
}

} // namespace

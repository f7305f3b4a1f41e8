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

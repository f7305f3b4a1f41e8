#include "Plinth/Clock.h"

#include "TestSupport.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

// Zones set one right after the other, within the same millisecond or nearly: each reading
// of the real clock is local time of the zone set last.
TEST(ClockTest, TheRealClockReadsLocalTimeOfTheZoneSetLast) {
    for (const char* zone : {"Asia/Tokyo", "America/New_York", "Asia/Kolkata", "Asia/Tokyo"}) {
        SCOPED_TRACE(zone);
        TestSupport::TimeZoneGuard guard(zone);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const QDateTime now = Clock::now();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(now.offsetFromUtc(), QTimeZone(zone).offsetFromUtc(now));
        EXPECT_LE(before, now.toMSecsSinceEpoch());
        EXPECT_LE(now.toMSecsSinceEpoch(), after);
    }
}

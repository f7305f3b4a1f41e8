#include "app/Classes/export/ExportEnvironment.h"

#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int msec = 0) {
    return {QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC};
}

// The text written in place, or a note that none was.
QString written(const QDateTime& date) {
    char text[ExportEnvironment::kIso8601Room];
    const char* end = ExportEnvironment::writeIso8601(text, date);
    return end ? QString::fromLatin1(text, end - text) : QStringLiteral("(nothing written)");
}

} // namespace

// The dates are written by hand; they must be what the ISO 8601 formatter makes of them, the
// offsets around a zone's transitions and those of half hours included, whether the date
// comes in UTC or in local time.
TEST(ExportEnvironmentTest, Iso8601TextIsWhatTheFormatterWrites) {
    struct Case {
        const char* what;
        QByteArray zone;
        QDateTime moment;
        const char* expected;
    };
    const Case cases[] = {
        {"Berlin in winter", "Europe/Berlin", utc(2024, 3, 5, 17, 4, 9), "2024-03-05T18:04:09+01:00"},
        {"Berlin in summer", "Europe/Berlin", utc(2024, 7, 1, 12, 0, 0), "2024-07-01T14:00:00+02:00"},
        {"the last second before the clocks go forward", "Europe/Berlin", utc(2024, 3, 31, 0, 59, 59),
         "2024-03-31T01:59:59+01:00"},
        {"the first second after", "Europe/Berlin", utc(2024, 3, 31, 1, 0, 0), "2024-03-31T03:00:00+02:00"},
        {"the repeated hour, first time", "Europe/Berlin", utc(2024, 10, 27, 0, 30, 0),
         "2024-10-27T02:30:00+02:00"},
        {"the repeated hour, second time", "Europe/Berlin", utc(2024, 10, 27, 1, 30, 0),
         "2024-10-27T02:30:00+01:00"},
        {"milliseconds are left out", "Europe/Berlin", utc(2024, 3, 5, 17, 4, 9, 999),
         "2024-03-05T18:04:09+01:00"},
        {"before 1970, with milliseconds", "Europe/Berlin", utc(1969, 12, 31, 23, 59, 59, 500),
         "1970-01-01T00:59:59+01:00"},
        {"half an hour behind the hour", "America/St_Johns", utc(2024, 1, 15, 12, 0, 0),
         "2024-01-15T08:30:00-03:30"},
        {"half an hour ahead of the hour", "Asia/Kolkata", utc(2024, 1, 15, 12, 0, 0),
         "2024-01-15T17:30:00+05:30"},
        {"a quarter hour, across the date line", "Pacific/Chatham", utc(2024, 1, 15, 12, 0, 0),
         "2024-01-16T01:45:00+13:45"},
        {"a zero offset is Z", "UTC", utc(2024, 2, 29, 23, 59, 59), "2024-02-29T23:59:59Z"},
    };
    for (const Case& c : cases) {
        const TestSupport::TimeZoneGuard zone(c.zone);
        const WorldFormatter formatter;
        const QString expected = QString::fromLatin1(c.expected);
        EXPECT_EQ(formatter.iso8601Date->string(c.moment), expected) << c.what;
        for (const QDateTime& date : {c.moment, c.moment.toLocalTime()}) {
            EXPECT_EQ(ExportEnvironment::iso8601Text(date), expected) << c.what;
            EXPECT_EQ(written(date), expected) << c.what;
        }
    }
}

TEST(ExportEnvironmentTest, YearsOfOtherLengthsAreOnlyWrittenAsText) {
    const TestSupport::TimeZoneGuard zone("UTC");
    const QDateTime early = utc(999, 6, 1, 12, 0, 0);
    EXPECT_EQ(ExportEnvironment::iso8601Text(early), QStringLiteral("0999-06-01T12:00:00Z"));
    EXPECT_EQ(written(early), QStringLiteral("(nothing written)"));
    EXPECT_EQ(written(QDateTime()), QStringLiteral("(nothing written)"));
}

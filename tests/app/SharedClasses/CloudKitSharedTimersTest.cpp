#include "app/SharedClasses/CloudKitSharedTimers.h"

#include <gtest/gtest.h>

namespace {

// 2024-03-20 11:00:00 UTC in seconds since 2001-01-01.
constexpr double kStart = 732625200;

QByteArray timersJSON(const QByteArray& timer) {
    return "{\"timers\": [{\"uniqueID\": \"R1\", \"taskID\": \"T1\", \"startDate\": 732625200, \"note\": "
           "\"\","
           " \"color\": 255, \"isTimed\": true}, " +
           timer + "]}";
}

CloudKitSharedTimers::Timer timer(double start, std::optional<double> end = std::nullopt) {
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    CloudKitSharedTimers::Timer made{QStringLiteral("R2"),
                                     QStringLiteral("T1"),
                                     reference.addMSecs(qint64(start * 1000)),
                                     std::nullopt,
                                     QStringLiteral("call"),
                                     0xF58C6E,
                                     true};
    if (end)
        made.endDate = reference.addMSecs(qint64(*end * 1000));
    return made;
}

} // namespace

TEST(CloudKitSharedTimersTest, OneBadTimerMakesTheWholeListUnreadable) {
    const struct {
        const char* sentence;
        QByteArray second;
        bool reads;
    } cases[] = {
        {"a complete timer",
         R"({"uniqueID": "R2", "taskID": "", "startDate": 0, "note": "x", "color": 16777215,
             "isTimed": false, "unknown": 1})",
         true},
        {"an end of null reads as running",
         R"({"uniqueID": "R2", "taskID": "", "startDate": 0, "endDate": null,
             "note": "", "color": 0, "isTimed": true})",
         true},
        {"a timer without a note",
         R"({"uniqueID": "R2", "taskID": "", "startDate": 0, "color": 0, "isTimed": true})", false},
        {"a negative colour", R"({"uniqueID": "R2", "taskID": "", "startDate": 0, "note": "", "color": -1,
             "isTimed": true})",
         false},
        {"a fractional colour", R"({"uniqueID": "R2", "taskID": "", "startDate": 0, "note": "", "color": 1.5,
             "isTimed": true})",
         false},
        {"a start given as text", R"({"uniqueID": "R2", "taskID": "", "startDate": "today", "note": "",
             "color": 0, "isTimed": true})",
         false},
        {"a timer that is no object", "7", false},
    };
    for (const auto& c : cases) {
        const auto decoded = JSONHelper::decode<CloudKitSharedTimers>(timersJSON(c.second));
        ASSERT_EQ(decoded.has_value(), c.reads) << c.sentence;
        if (decoded) {
            EXPECT_EQ(decoded->timers.size(), 2) << c.sentence;
        }
    }
    const auto read = JSONHelper::decode<CloudKitSharedTimers>(timersJSON(R"({"uniqueID": "R2", "taskID": "",
        "startDate": 0, "note": "", "color": 16777215, "isTimed": false})"));
    ASSERT_TRUE(read);
    const CloudKitSharedTimers::Timer& second = read->timers.at(1);
    EXPECT_EQ(second.startDate, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(second.endDate);
    EXPECT_EQ(second.color, 0xFFFFFFu);
    EXPECT_FALSE(second.isTimed);
}

TEST(CloudKitSharedTimersTest, TimersWithinAMinuteOfEachOtherAreEqual) {
    const struct {
        const char* sentence;
        CloudKitSharedTimers::Timer other;
        bool equal;
    } cases[] = {
        {"starts 59.9 s apart", timer(kStart + 59.9), true},
        {"starts 60 s apart", timer(kStart + 60), false},
        {"a running timer and the same one stopped", timer(kStart, kStart + 600), false},
        {"another note",
         [] {
             auto changed = timer(kStart);
             changed.note = QStringLiteral("other");
             return changed;
         }(),
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timer(kStart) == c.other, c.equal) << c.sentence;
    EXPECT_EQ(timer(kStart, kStart + 600), timer(kStart, kStart + 630));
}

TEST(CloudKitSharedTimersTest, TimersSurviveEncodingAndDecoding) {
    const CloudKitSharedTimers timers{{timer(kStart), timer(kStart + 0.5, kStart + 3600.25)}};
    const auto bytes = JSONHelper::encode(std::optional(timers));
    ASSERT_TRUE(bytes);
    const auto decoded = JSONHelper::decode<CloudKitSharedTimers>(*bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, timers);
    EXPECT_EQ(decoded->timers.at(1).endDate, timers.timers.at(1).endDate);
    EXPECT_FALSE(bytes->contains("endDate\":null"));
}

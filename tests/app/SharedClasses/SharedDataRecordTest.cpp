#include "app/SharedClasses/SharedDataRecord.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kPending = R"({"timers": [{"uniqueID": "R1", "taskID": "T1", "startDate": 0, "note": "",
    "color": 0, "isTimed": true}]})";

} // namespace

TEST(SharedDataRecordTest, AFieldReadsIntoItsPartOrLeavesItAbsent) {
    const struct {
        const char* sentence;
        const char* key;
        QVariant data;
        bool present;
    } cases[] = {
        {"the pending timers as bytes", "pendingTimers", kPending, true},
        {"the pending timers as text", "pendingTimers", QString::fromUtf8(kPending), false},
        {"zero bytes", "pendingTimers", QByteArray(), false},
        {"bytes that are no timers", "pendingTimers", QByteArray("[1]"), false},
    };
    for (const auto& c : cases) {
        SharedDataRecord record;
        record.setField(QStringLiteral("pendingTimers"), kPending);
        record.setField(QLatin1String(c.key), c.data);
        EXPECT_EQ(record.pendingSyncTimers.has_value(), c.present) << c.sentence;
    }
    SharedDataRecord record;
    record.setField(QStringLiteral("pendingTimers"), kPending);
    record.setField(QStringLiteral("PendingTimers"), QByteArray());
    record.setField(QStringLiteral("timers"), QByteArray());
    EXPECT_TRUE(record.pendingSyncTimers) << "fields of other names change nothing";
}

TEST(SharedDataRecordTest, AnAbsentPartIsWrittenAsZeroBytes) {
    SharedDataRecord record;
    EXPECT_EQ(record.cloudKitFields(), (QMap<QString, QByteArray>{{QStringLiteral("pendingTimers"), {}}}));
    record.setField(QStringLiteral("pendingTimers"), kPending);
    SharedDataRecord copy;
    copy.setField(QStringLiteral("pendingTimers"),
                  record.cloudKitFields().value(QStringLiteral("pendingTimers")));
    ASSERT_TRUE(copy.pendingSyncTimers);
    EXPECT_EQ(*copy.pendingSyncTimers, *record.pendingSyncTimers);
}

#include "app/SharedClasses/SharedDataRecordCache.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

class SharedDataRecordCacheTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
};

TEST_F(SharedDataRecordCacheTest, TheRecordTravelsThroughTheDefaultsWithItsFields) {
    SharedDataRecordCache cache(defaults);
    cache.record = CloudRecord{QStringLiteral("SharedDataUniqueID"),
                               QStringLiteral("SharedDataRecord"),
                               QStringLiteral("3-abc"),
                               {{QStringLiteral("extra"), 5}}};
    cache.setFields({{QStringLiteral("pendingTimers"), QByteArray("{\"timers\":[]}")},
                     {QStringLiteral("timers"), QByteArray()}});
    cache.save();

    SharedDataRecordCache loaded(defaults);
    loaded.load();
    ASSERT_TRUE(loaded.record);
    EXPECT_EQ(loaded.record->changeTag, QStringLiteral("3-abc"));
    const QVariantMap fields = loaded.fields();
    EXPECT_EQ(fields.value(QStringLiteral("pendingTimers")), QVariant(QByteArray("{\"timers\":[]}")));
    EXPECT_EQ(fields.value(QStringLiteral("timers")), QVariant(QByteArray()));
    EXPECT_EQ(fields.value(QStringLiteral("extra")).toInt(), 5);
}

TEST_F(SharedDataRecordCacheTest, NoRecordIsStoredAsNoneAndUnreadableDataIsIgnored) {
    SharedDataRecordCache cache(defaults);
    cache.save();
    cache.record = CloudRecord{QStringLiteral("SharedDataUniqueID"), {}, {}, {}};
    cache.load();
    EXPECT_FALSE(cache.record);
    EXPECT_TRUE(cache.fields().isEmpty());
    cache.setFields({{QStringLiteral("pendingTimers"), QByteArray("{}")}});
    EXPECT_FALSE(cache.record);

    cache.record = CloudRecord{QStringLiteral("SharedDataUniqueID"), {}, {}, {}};
    for (const QVariant& stored : {QVariant(QByteArray("not json")), QVariant(QStringLiteral("text"))}) {
        defaults.set(QStringLiteral("SharedDataRecord"), stored);
        cache.load();
        EXPECT_TRUE(cache.record) << stored.toString().toStdString();
    }
}

// Copies written before the record was stored compressed are plain JSON and still read; a
// compressed copy cut short reads as nothing stored.
TEST_F(SharedDataRecordCacheTest, AnEarlierPlainCopyStillLoadsAndADamagedOneLeavesTheRecord) {
    const QByteArray plain = R"({"_id":"SharedDataUniqueID","recordType":"SharedDataRecord","_rev":"7-x",)"
                             R"("fields":{"timers":{"$data":"e30="}}})";
    defaults.set(QStringLiteral("SharedDataRecord"), plain);
    SharedDataRecordCache cache(defaults);
    cache.load();
    ASSERT_TRUE(cache.record);
    EXPECT_EQ(cache.record->changeTag, QStringLiteral("7-x"));
    EXPECT_EQ(cache.fields().value(QStringLiteral("timers")), QVariant(QByteArray("{}")));

    cache.save();
    const QByteArray stored = defaults.data(QStringLiteral("SharedDataRecord")).value_or(QByteArray());
    ASSERT_FALSE(stored.isEmpty());
    defaults.set(QStringLiteral("SharedDataRecord"), stored.left(stored.size() / 2));
    SharedDataRecordCache damaged(defaults);
    damaged.load();
    EXPECT_FALSE(damaged.record);
    defaults.set(QStringLiteral("SharedDataRecord"), stored);
    damaged.load();
    ASSERT_TRUE(damaged.record);
    EXPECT_EQ(damaged.record->changeTag, QStringLiteral("7-x"));
}

#include "app/SharedClasses/SharedDataRecordCache.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

class SharedDataRecordCacheTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    UserDefaults recordDefaults = SharedDataRecordCache::domain(defaults);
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
        recordDefaults.set(QStringLiteral("SharedDataRecord"), stored);
        cache.load();
        EXPECT_TRUE(cache.record) << stored.toString().toStdString();
    }
}

// Copies written before the record was stored compressed are plain JSON and still read (here
// one kept in the main domain, as before the record had a file of its own); a compressed copy
// cut short reads as nothing stored.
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
    const QByteArray stored = recordDefaults.data(QStringLiteral("SharedDataRecord")).value_or(QByteArray());
    ASSERT_FALSE(stored.isEmpty());
    recordDefaults.set(QStringLiteral("SharedDataRecord"), stored.left(stored.size() / 2));
    SharedDataRecordCache damaged(defaults);
    damaged.load();
    EXPECT_FALSE(damaged.record);
    recordDefaults.set(QStringLiteral("SharedDataRecord"), stored);
    damaged.load();
    ASSERT_TRUE(damaged.record);
    EXPECT_EQ(damaged.record->changeTag, QStringLiteral("7-x"));
}

// The main domain's other keys are read and written without the record's bulk. A copy kept
// there by an earlier version is read until the next save, which drops it, whatever it holds;
// a load only reads, as the widget reads the record too.
TEST_F(SharedDataRecordCacheTest, TheRecordKeepsToItsOwnFileAndAnEarlierCopyGoesAtTheNextSave) {
    EXPECT_NE(recordDefaults.path(), defaults.path());
    EXPECT_EQ(QFileInfo(recordDefaults.path()).dir(), QFileInfo(defaults.path()).dir());
    defaults.set(QStringLiteral("other"), 1);
    SharedDataRecordCache cache(defaults);
    cache.record = CloudRecord{
        QStringLiteral("SharedDataUniqueID"), QStringLiteral("SharedDataRecord"), QStringLiteral("1-a"), {}};
    cache.save();
    EXPECT_FALSE(defaults.contains(QStringLiteral("SharedDataRecord")));
    const std::optional<QByteArray> earlier = recordDefaults.data(QStringLiteral("SharedDataRecord"));
    ASSERT_TRUE(earlier);

    recordDefaults.remove(QStringLiteral("SharedDataRecord"));
    defaults.set(QStringLiteral("SharedDataRecord"), *earlier);
    SharedDataRecordCache upgraded(defaults);
    upgraded.load();
    ASSERT_TRUE(upgraded.record);
    EXPECT_EQ(upgraded.record->changeTag, QStringLiteral("1-a"));
    EXPECT_TRUE(defaults.contains(QStringLiteral("SharedDataRecord")));
    EXPECT_FALSE(recordDefaults.contains(QStringLiteral("SharedDataRecord")));
    upgraded.record->changeTag = QStringLiteral("2-b");
    upgraded.save();
    EXPECT_FALSE(defaults.contains(QStringLiteral("SharedDataRecord")));
    EXPECT_EQ(defaults.integer(QStringLiteral("other")), std::optional<qint64>(1));

    // The record's own copy wins over one left in the main domain, which the save drops.
    defaults.set(QStringLiteral("SharedDataRecord"), QStringLiteral("left behind"));
    SharedDataRecordCache both(defaults);
    both.load();
    ASSERT_TRUE(both.record);
    EXPECT_EQ(both.record->changeTag, QStringLiteral("2-b"));
    both.save();
    EXPECT_FALSE(defaults.contains(QStringLiteral("SharedDataRecord")));
    SharedDataRecordCache again(defaults);
    again.load();
    ASSERT_TRUE(again.record);
    EXPECT_EQ(again.record->changeTag, QStringLiteral("2-b"));
}

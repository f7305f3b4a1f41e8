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

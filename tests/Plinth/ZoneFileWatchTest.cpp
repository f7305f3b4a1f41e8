#include "Plinth/ZoneFileWatch.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <ctime>

namespace {

// The local offset of a winter noon, as glibc answers it now.
int winterOffset() {
    return QDateTime(QDate(2024, 1, 15), QTime(12, 0)).offsetFromUtc();
}

// Puts the zone's file at `path` the way a change of the system's zone does: a new file
// moved into place.
bool installZone(const QString& zone, const QString& path) {
    const QString fresh = path + QStringLiteral(".new");
    return QFile::copy(QStringLiteral("/usr/share/zoneinfo/") + zone, fresh) && QFile::remove(path) &&
           QFile::rename(fresh, path);
}

class ZoneFileWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"), path));
        qunsetenv("TZ");
    }
    void TearDown() override {
        if (hadZone)
            qputenv("TZ", previousZone);
        else
            qunsetenv("TZ");
        tzset();
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("localtime"));
    const QByteArray previousZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
};

} // namespace

TEST_F(ZoneFileWatchTest, KeepsTheZoneItReadUntilTheFileChanges) {
    ZoneFileWatch watch(path.toUtf8());
    ASSERT_TRUE(watch.isPinned());
    EXPECT_EQ(winterOffset(), 3600);

    ASSERT_TRUE(installZone(QStringLiteral("Asia/Tokyo"), path));
    // Conversions no longer look at the file...
    EXPECT_EQ(winterOffset(), 3600);
    // ...until the watch sees it changed.
    watch.refreshIfChanged();
    EXPECT_EQ(winterOffset(), 9 * 3600);
    watch.refreshIfChanged();
    EXPECT_EQ(winterOffset(), 9 * 3600);
}

TEST_F(ZoneFileWatchTest, LeavesAZoneSetByAnyoneElseAlone) {
    qputenv("TZ", "America/New_York");
    ZoneFileWatch unpinned(path.toUtf8());
    EXPECT_FALSE(unpinned.isPinned());
    EXPECT_EQ(qgetenv("TZ"), QByteArray("America/New_York"));

    qunsetenv("TZ");
    ZoneFileWatch watch(path.toUtf8());
    ASSERT_TRUE(watch.isPinned());
    qputenv("TZ", "America/New_York");
    tzset();
    ASSERT_TRUE(installZone(QStringLiteral("Asia/Tokyo"), path));
    watch.refreshIfChanged();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("America/New_York"));
    EXPECT_EQ(winterOffset(), -5 * 3600);
}

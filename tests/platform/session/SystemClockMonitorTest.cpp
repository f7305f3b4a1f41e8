#include "platform/session/SystemClockMonitor.h"

#include "TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

TEST(SystemClockMonitorTest, aNewZoneIsToldOnceAndOtherFilesOfItsFolderNever) {
    QTemporaryDir folder;
    const QString zoneFile = folder.filePath(QStringLiteral("localtime"));
    ASSERT_TRUE(TestSupport::writeFile(folder.filePath(QStringLiteral("Berlin")), "TZif Berlin"));
    ASSERT_TRUE(TestSupport::writeFile(folder.filePath(QStringLiteral("Lisbon")), "TZif Lisbon"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("Berlin")), zoneFile));
    SystemClockMonitor monitor(zoneFile);
    int changes = 0;
    QObject::connect(&monitor, &SystemClockMonitor::timeZoneChanged, [&] { ++changes; });

    ASSERT_TRUE(TestSupport::writeFile(folder.filePath(QStringLiteral("hostname")), "other"));
    TestSupport::spinFor(200);
    EXPECT_EQ(changes, 0) << "another file of the folder";

    // As the system replaces it: a new link renamed over the old one.
    const QString next = folder.filePath(QStringLiteral("localtime.new"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("Lisbon")), next));
    ASSERT_TRUE(std::rename(next.toUtf8().constData(), zoneFile.toUtf8().constData()) == 0);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return changes == 1; }));
    TestSupport::spinFor(200);
    EXPECT_EQ(changes, 1);
}

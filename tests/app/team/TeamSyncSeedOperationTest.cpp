#include "app/Classes/team/TeamSyncSeedOperation.h"

#include "TeamSyncFixture.h"

using TeamSyncSeedOperationTest = TeamSyncOperationFixture;

TEST_F(TeamSyncSeedOperationTest, marksEveryLiveTeamObjectThePullDidNotBringAndKeepsTheMarksOnDisk) {
    TimedTask* received = addTask(QStringLiteral("Received"));
    TimedTask* unsent = addTask(QStringLiteral("Unsent"));
    TimedTask* placeholder = addTask(QStringLiteral("Syncing…"));
    placeholder->setValue(QStringLiteral("revision"), -1);
    TimedTask* local = addTask(QStringLiteral("Notes"), 0, SourceType::local);
    monitor->setMonitoringEnabled(true);
    rename(unsent, QStringLiteral("Unsent 2"));
    ASSERT_EQ(counter(unsent), 1);

    run(std::make_shared<TeamSyncSeedOperation>(
        QSet<QString>{received->uniqueID(), received->relatedProject()->uniqueID()}, *model, *monitor));
    monitor.reset();
    monitor = std::make_unique<CoreDataSaveMonitor>(SourceType::team, *model);

    EXPECT_EQ(counter(received), std::nullopt);
    EXPECT_EQ(counter(received->relatedProject()), std::nullopt);
    EXPECT_EQ(counter(unsent), 2) << "already pending";
    EXPECT_EQ(counter(unsent->relatedProject()), 1);
    EXPECT_EQ(counter(placeholder), std::nullopt) << "not live";
    EXPECT_EQ(counter(placeholder->relatedProject()), 1);
    EXPECT_EQ(counter(local), std::nullopt);
    EXPECT_EQ(monitor->pendingChangeCount(), 3);
}

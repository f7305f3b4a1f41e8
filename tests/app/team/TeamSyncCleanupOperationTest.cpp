#include "app/Classes/team/TeamSyncCleanupOperation.h"

#include "TeamSyncFixture.h"

class TeamSyncCleanupOperationTest : public TeamSyncOperationFixture {
protected:
    void cleanUp() { run(std::make_shared<TeamSyncCleanupOperation>(*model, *session, *monitor)); }
};

TEST_F(TeamSyncCleanupOperationTest, afterASignOutTheTeamDataAndItsPendingChangesGoAndMonitoringStaysOff) {
    monitor->setMonitoringEnabled(true);
    addTask(QStringLiteral("Design"), 2);
    addTask(QStringLiteral("Notes"), 1, SourceType::local);
    const int local = stored(SourceType::local);

    cleanUp();
    EXPECT_EQ(stored(SourceType::team), 4) << "signed in again before it ran";
    EXPECT_EQ(monitor->pendingChangeCount(), 4);

    session->clear();
    cleanUp();
    EXPECT_EQ(stored(SourceType::team), 0);
    EXPECT_EQ(stored(SourceType::local), local);
    EXPECT_EQ(monitor->pendingChangeCount(), 0);
    addTask(QStringLiteral("Review"));
    EXPECT_EQ(monitor->pendingChangeCount(), 0) << "monitoring off";
}

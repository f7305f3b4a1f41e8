#include "app/Classes/team/TeamSyncPrepareSyncOperation.h"

#include "TeamSyncFixture.h"

// The team save monitor, switched on; ada signs in.
class TeamSyncPrepareSyncOperationTest : public TeamSyncOperationFixture {
protected:
    void SetUp() override {
        TeamSyncOperationFixture::SetUp();
        monitor->setMonitoringEnabled(true);
    }
};

TEST_F(TeamSyncPrepareSyncOperationTest,
       theTeamDataGoesAfterAnotherMemberOrSixtyDaysAwayButNothingUnsentOfOnesOwn) {
    struct Case {
        const char* sentence;
        std::optional<QString> lastMember;
        // Since the last completed team sync; none when there never was one.
        std::optional<qint64> secondsAway;
        bool serverFails;
        bool sentFirst;
        bool wiped;
    };
    const QList<Case> cases{
        {"the same member 5,183,999 s after the last sync keeps it", "ada", 5183999, false, false, false},
        {"the same member 5,184,001 s after the last sync sends what is pending, then loses it", "ada",
         5184001, false, true, true},
        {"pending changes that cannot be sent keep the team data", "ada", 5184001, true, false, false},
        {"the first sign-in on this computer loses it", std::nullopt, std::nullopt, false, false, true},
        {"another member's pending changes go unsent", "boss", 60, false, false, true},
    };
    addTask(QStringLiteral("Notes"), 1, SourceType::local);
    const int local = stored(SourceType::local);
    for (const Case& c : cases) {
        monitor->clear();
        TimedTask* task = addTask(QStringLiteral("Design"), 1);
        ASSERT_EQ(monitor->pendingChangeCount(), 3) << c.sentence << ": the monitor counts";
        const int team = stored(SourceType::team);
        model->localPreferences().setLastLoggedInUserID(c.lastMember);
        model->localPreferences().setLastTeamSyncSince1970(
            c.secondsAway ? double(now.toSecsSinceEpoch() - *c.secondsAway) : 0.0);
        if (c.serverFails)
            server.script("POST /v1/sync", {{503, "{}"}});
        const qsizetype before = syncRequests().size();

        run(std::make_shared<TeamSyncPrepareSyncOperation>(*model, *session, *client, *monitor));

        const auto sent = syncRequests().mid(before);
        EXPECT_EQ(sent.size(), c.sentFirst || c.serverFails ? 1 : 0) << c.sentence;
        if (c.sentFirst) {
            EXPECT_EQ(server.storedSyncObject("TimedTask", task->uniqueID()).value("name"),
                      QStringLiteral("Design"))
                << c.sentence;
        }
        EXPECT_EQ(stored(SourceType::team), c.wiped ? 0 : team) << c.sentence;
        EXPECT_EQ(monitor->pendingChangeCount(), c.wiped ? 0 : 3) << c.sentence;
        EXPECT_EQ(stored(SourceType::local), local) << c.sentence;
        EXPECT_EQ(model->localPreferences().lastLoggedInUserID(), QStringLiteral("ada")) << c.sentence;
    }
}

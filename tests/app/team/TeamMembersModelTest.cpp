#include "app/Classes/team/TeamMembersModel.h"

#include "Plinth/Clock.h"

#include "TeamClientFixture.h"

#include <QtCore/QThread>

namespace {

QStringList names(const QList<TeamMember>& members) {
    QStringList list;
    for (const TeamMember& m : members)
        list << m.name();
    return list;
}

const QDateTime firstFetch(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);

// The administrator "me" of team t-1 with four more members, fetched through the client.
class TeamMembersModelTest : public TeamClientFixture {
protected:
    void SetUp() override {
        TeamClientFixture::SetUp();
        Clock::setNowForTesting(firstFetch);
        server.addAccount(memberJSON("me", "Me", 1, 99), "pw", "Team");
        server.addAccount(memberJSON("1", "Zulu", 1), "pw", "Team");
        server.addAccount(memberJSON("2", "alpha", 1), "pw", "Team");
        server.addAccount(memberJSON("3", "Bravo", -1), "pw", "Team");
        server.addAccount(memberJSON("4", "Charlie", 0), "pw", "Team");
        server.addAccount(memberJSON("x", "Other team", 1, 0, "t-2"), "pw", "Other");
        signIn("me", 99);
        members = std::make_unique<TeamMembersModel>(client.get(), session.get());
        members->addObserver(
            &observer, [this](EventProtocol*, const QVariant&) { ++updates; },
            TeamMembersModel::Event::updated);
    }
    void TearDown() override {
        Clock::setNowForTesting({});
        TeamClientFixture::TearDown();
    }

    int fetches() const { return int(server.requests("GET /v1/team/members").size()); }
    // Refreshes and waits for the delivery.
    QList<TeamMember> refreshed(bool force) {
        std::optional<QList<TeamMember>> received;
        members->refresh(force, [&](const QList<TeamMember>& list) { received = list; });
        return await(received);
    }

    std::unique_ptr<TeamMembersModel> members;
    int updates = 0;
};

} // namespace

TEST_F(TeamMembersModelTest, membersAreHeldActiveFirstThenByCaseSensitiveName) {
    EXPECT_EQ(names(refreshed(false)), (QStringList{"Me", "Zulu", "alpha", "Charlie", "Bravo"}));
    EXPECT_EQ(names(members->members()), names(refreshed(false)));
}

TEST_F(TeamMembersModelTest, aHeldListIsServedForADayAfterItsFetchStarted) {
    refreshed(false);
    struct Case {
        const char* sentence;
        qint64 secondsLater;
        int fetches;
    };
    const QList<Case> cases{
        {"86,399 s later the held list is served", 86399, 1},
        {"exactly 86,400 s later it is still served", 86400, 1},
        {"86,401 s later it is fetched again", 86401, 2},
    };
    for (const Case& c : cases) {
        Clock::setNowForTesting(firstFetch.addSecs(c.secondsLater));
        EXPECT_EQ(refreshed(false).size(), 5) << c.sentence;
        EXPECT_EQ(fetches(), c.fetches) << c.sentence;
    }
    refreshed(true);
    EXPECT_EQ(fetches(), 3) << "forcing fetches even a fresh list";
}

TEST_F(TeamMembersModelTest, callersDuringAFetchWaitForItAndAreAnsweredInTurnWithOneAnnouncement) {
    QStringList calls;
    members->refresh(false,
                     [&](const QList<TeamMember>& m) { calls << QStringLiteral("first:%1").arg(m.size()); });
    members->refresh(false,
                     [&](const QList<TeamMember>& m) { calls << QStringLiteral("second:%1").arg(m.size()); });
    EXPECT_TRUE(members->isRefreshing());
    EXPECT_TRUE(calls.isEmpty());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return calls.size() == 2; }));
    EXPECT_FALSE(members->isRefreshing());
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(calls, (QStringList{"first:5", "second:5"}));
    EXPECT_EQ(updates, 1);
}

TEST_F(TeamMembersModelTest, aNonAdministratorNeverFetchesAndGetsTheHeldListOnTheMainThread) {
    refreshed(false);
    session->setMember(TeamMember::decode(std::optional(memberJSON("1", "Zulu", 1, 0))));
    bool onMainThread = false;
    std::optional<QList<TeamMember>> received;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        members->refresh(true, [&](const QList<TeamMember>& list) {
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            received = list;
        });
    }));
    worker->start();
    worker->wait();
    EXPECT_EQ(await(received).size(), 5);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(fetches(), 1);

    session->setMember(std::nullopt);
    members->setMembers({});
    EXPECT_TRUE(refreshed(false).isEmpty());
    EXPECT_EQ(fetches(), 1);
}

TEST_F(TeamMembersModelTest, aFailedFetchEmptiesTheListAndTheNextRefreshAsksAgain) {
    refreshed(false);
    server.script("GET /v1/team/members", {{500, "<html>down</html>"}});
    EXPECT_TRUE(refreshed(true).isEmpty());
    EXPECT_TRUE(members->members().isEmpty());

    EXPECT_EQ(refreshed(false).size(), 5) << "an empty list is never served from the cache";
    EXPECT_EQ(fetches(), 3);
}

TEST_F(TeamMembersModelTest, afterALogoutTheNextAdministratorFetchesAtOnce) {
    refreshed(false);
    members->setMembers({});
    members->setLastRefreshDate(QDateTime());
    refreshed(false);
    EXPECT_EQ(fetches(), 2);
}

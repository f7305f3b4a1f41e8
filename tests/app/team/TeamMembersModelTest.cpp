#include "app/Classes/team/TeamMembersModel.h"

#include "app/Classes/team/TeamSession.h"
#include "Plinth/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

namespace {

TeamMember member(const QString& id, const QString& name, TeamMember::ActiveState state,
                  TeamMember::Role role = TeamMember::Role::user) {
    return TeamMember(id, QStringLiteral("t-1"), name, id + QStringLiteral("@example.org"), state, role,
                      std::nullopt, {}, QString(), false, QString());
}

QStringList names(const QList<TeamMember>& members) {
    QStringList list;
    for (const TeamMember& m : members)
        list << m.name();
    return list;
}

// The members request: it records each call and answers only when the test says so.
struct FakeServer {
    QList<std::function<void(QList<TeamMember>)>> pending;
    int requests = 0;

    TeamMembersModel::FetchMembers fetch() {
        return [this](std::function<void(QList<TeamMember>)> reply) {
            ++requests;
            pending << std::move(reply);
        };
    }
    void answer(const QList<TeamMember>& members) { pending.takeFirst()(members); }
};

class TeamMembersModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNowForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
        session.setMember(member(QStringLiteral("me"), QStringLiteral("Me"), TeamMember::ActiveState::active,
                                 TeamMember::Role::admin));
        model.addObserver(
            &observer, [this](EventProtocol*, const QVariant&) { ++updates; },
            TeamMembersModel::Event::updated);
    }
    void TearDown() override { Clock::setNowForTesting({}); }

    // Fetches `members` once, so that the model holds a fresh list.
    void fill(const QList<TeamMember>& members) {
        model.refresh(false);
        server.answer(members);
    }

    QTemporaryDir dir;
    TeamSession session{UserDefaults(dir.filePath(QStringLiteral("defaults.ini")))};
    FakeServer server;
    TeamMembersModel model{&session, server.fetch()};
    QObject observer;
    int updates = 0;
};

const QList<TeamMember> team{
    member(QStringLiteral("1"), QStringLiteral("Zulu"), TeamMember::ActiveState::active),
    member(QStringLiteral("2"), QStringLiteral("alpha"), TeamMember::ActiveState::active),
    member(QStringLiteral("3"), QStringLiteral("Bravo"), TeamMember::ActiveState::disabled),
    member(QStringLiteral("4"), QStringLiteral("Charlie"), TeamMember::ActiveState::notActived),
};

} // namespace

TEST_F(TeamMembersModelTest, membersAreHeldActiveFirstThenByCaseSensitiveName) {
    fill(team);
    EXPECT_EQ(names(model.members()), (QStringList{QStringLiteral("Zulu"), QStringLiteral("alpha"),
                                                   QStringLiteral("Charlie"), QStringLiteral("Bravo")}));
}

TEST_F(TeamMembersModelTest, aHeldListIsServedForADayAfterItsFetchStarted) {
    fill(team);
    struct Case {
        const char* sentence;
        qint64 secondsLater;
        int requests;
    };
    const QList<Case> cases{
        {"86,399 s later the held list is served", 86399, 1},
        {"exactly 86,400 s later it is still served", 86400, 1},
        {"86,401 s later it is fetched again", 86401, 2},
    };
    for (const Case& c : cases) {
        Clock::setNowForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC).addSecs(c.secondsLater));
        QList<TeamMember> received;
        model.refresh(false, [&](const QList<TeamMember>& members) { received = members; });
        EXPECT_EQ(server.requests, c.requests) << c.sentence;
        if (c.requests == 1) {
            EXPECT_EQ(received.size(), 4) << c.sentence;
        }
    }
    server.answer(team);
}

TEST_F(TeamMembersModelTest, forcingFetchesEvenAFreshList) {
    fill(team);
    model.refresh(true);
    EXPECT_EQ(server.requests, 2);
    server.answer({});
}

TEST_F(TeamMembersModelTest, callersDuringAFetchWaitForItAndAreAnsweredInTurnWithOneAnnouncement) {
    QStringList calls;
    model.refresh(false,
                  [&](const QList<TeamMember>& m) { calls << QStringLiteral("first:%1").arg(m.size()); });
    model.refresh(false,
                  [&](const QList<TeamMember>& m) { calls << QStringLiteral("second:%1").arg(m.size()); });
    EXPECT_TRUE(model.isRefreshing());
    EXPECT_EQ(server.requests, 1);
    EXPECT_TRUE(calls.isEmpty());

    server.answer(team);

    EXPECT_FALSE(model.isRefreshing());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first:4"), QStringLiteral("second:4")}));
    EXPECT_EQ(updates, 1);
}

TEST_F(TeamMembersModelTest, aNonAdministratorNeverFetchesAndGetsTheHeldList) {
    session.setMember(member(QStringLiteral("me"), QStringLiteral("Me"), TeamMember::ActiveState::active));
    model.setMembers({team.first()});
    QList<TeamMember> received;
    model.refresh(true, [&](const QList<TeamMember>& members) { received = members; });
    EXPECT_EQ(server.requests, 0);
    EXPECT_EQ(names(received), QStringList{QStringLiteral("Zulu")});
    EXPECT_EQ(updates, 1);

    session.setMember(std::nullopt);
    model.setMembers({});
    model.refresh(false, [&](const QList<TeamMember>& members) { received = members; });
    EXPECT_EQ(server.requests, 0);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(TeamMembersModelTest, aFailedFetchEmptiesTheListAndTheNextRefreshAsksAgain) {
    fill(team);
    model.refresh(true);
    server.answer({});
    EXPECT_TRUE(model.members().isEmpty());

    model.refresh(false);
    EXPECT_EQ(server.requests, 3) << "an empty list is never served from the cache";
    server.answer(team);
}

TEST_F(TeamMembersModelTest, afterALogoutTheNextAdministratorFetchesAtOnce) {
    fill(team);
    model.setMembers({});
    model.setLastRefreshDate(QDateTime());
    model.refresh(false);
    EXPECT_EQ(server.requests, 2);
    server.answer(team);
}

TEST_F(TeamMembersModelTest, aReplyFromAnotherThreadIsDeliveredOnTheMainThread) {
    bool onMainThread = false;
    bool called = false;
    model.refresh(false, [&](const QList<TeamMember>&) {
        called = true;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    auto reply = server.pending.takeFirst();
    std::unique_ptr<QThread> worker(QThread::create([reply] { reply(team); }));
    worker->start();
    worker->wait();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return called; }));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(model.members().size(), 4);
    EXPECT_EQ(updates, 1);
}

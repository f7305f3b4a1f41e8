#include "app/Classes/model/team/TeamSession.h"

#include "Plinth/Logger.h"

#include <gtest/gtest.h>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

namespace {

TeamMember admin() {
    return TeamMember(QStringLiteral("m-17"), QStringLiteral("t-1"), QStringLiteral("Ada"),
                      QStringLiteral("ada@example.org"), TeamMember::ActiveState::active,
                      TeamMember::Role::admin, QDateTime(QDate(2024, 3, 5), QTime(17, 4, 9), Qt::UTC),
                      {QStringLiteral("p-1")}, QStringLiteral("0,3600,3600,3600,3600,3600,0"), true,
                      QString());
}

class TeamSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileErrorLogger::configureWithLogURL(dir.filePath(QStringLiteral("logs")));
        auto record = [this](const char* name) {
            return [this, name](EventProtocol*, const QVariant&) { journal << QString::fromLatin1(name); };
        };
        session.addObserver(&observer, record("team"), TeamSession::Event::teamNameChanged);
        session.addObserver(&observer, record("member"), TeamSession::Event::memberChanged);
    }
    void TearDown() override { FileErrorLogger::resetForTesting(); }

    QStringList storedKeys() const { return QSettings(path(), QSettings::IniFormat).allKeys(); }
    QString path() const { return dir.filePath(QStringLiteral("defaults.ini")); }

    QTemporaryDir dir;
    UserDefaults defaults{path()};
    TeamSession session{defaults};
    QObject observer;
    QStringList journal;
};

} // namespace

TEST_F(TeamSessionTest, aFirstLaunchLoadsNothingAndAnnouncesTheNameThenTheMember) {
    session.load();
    EXPECT_EQ(session.teamName(), std::nullopt);
    EXPECT_EQ(session.clientRevision(), std::nullopt);
    EXPECT_EQ(session.minClientVersion(), std::nullopt);
    EXPECT_EQ(session.member(), std::nullopt);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("team"), QStringLiteral("member")}));
}

TEST_F(TeamSessionTest, aSavedSessionLoadsBackWithTheMembersDates) {
    session.setTeamName(QStringLiteral("Studio"));
    session.setClientRevision(QStringLiteral("r-42"));
    session.setMinClientVersion(QStringLiteral("3.1.0"));
    session.setMember(admin());
    session.save();

    TeamSession restored(defaults);
    restored.load();
    EXPECT_EQ(restored.teamName(), QStringLiteral("Studio"));
    EXPECT_EQ(restored.clientRevision(), QStringLiteral("r-42"));
    EXPECT_EQ(restored.minClientVersion(), QStringLiteral("3.1.0"));
    ASSERT_TRUE(restored.member());
    EXPECT_EQ(restored.member()->id(), QStringLiteral("m-17"));
    EXPECT_EQ(restored.member()->role(), TeamMember::Role::admin);
    EXPECT_EQ(restored.member()->lastSync(), admin().lastSync());
    EXPECT_EQ(restored.member()->assigned(), admin().assigned());

    // The member is kept as the server's JSON, never with anything but its record.
    const auto stored = JSONHelper::toDict(defaults.data(QStringLiteral("member")).value());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QStringLiteral("last_sync")).toString(), QStringLiteral("2024-03-05 17:04:09"));
    EXPECT_EQ(stored->keys().size(), 11);
}

TEST_F(TeamSessionTest, clearingSignsOutAndRemovesEveryKey) {
    session.setTeamName(QStringLiteral("Studio"));
    session.setClientRevision(QStringLiteral("r-42"));
    session.setMinClientVersion(QStringLiteral("3.1.0"));
    session.setMember(admin());
    session.save();
    defaults.set(QStringLiteral("unrelated"), 1);
    journal.clear();

    session.clear();

    EXPECT_EQ(session.member(), std::nullopt);
    EXPECT_EQ(session.clientRevision(), std::nullopt);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("team"), QStringLiteral("member")}));
    EXPECT_EQ(storedKeys(), QStringList{QStringLiteral("unrelated")});
}

TEST_F(TeamSessionTest, everyAssignmentAnnouncesAlsoWhenNothingChanges) {
    session.setMember(admin());
    session.setMember(admin());
    session.setTeamName(QStringLiteral("Studio"));
    session.setClientRevision(QStringLiteral("r-1"));
    session.setMinClientVersion(QStringLiteral("3.0"));
    EXPECT_EQ(journal,
              (QStringList{QStringLiteral("member"), QStringLiteral("member"), QStringLiteral("team")}));
}

TEST_F(TeamSessionTest, aStoredMemberThatDoesNotDecodeLeavesTheSessionSignedOut) {
    defaults.set(QStringLiteral("teamName"), QStringLiteral("Studio"));
    defaults.set(QStringLiteral("member"), QByteArray(R"({"id": 17})"));
    session.load();
    EXPECT_EQ(session.teamName(), QStringLiteral("Studio"));
    EXPECT_EQ(session.member(), std::nullopt);
}

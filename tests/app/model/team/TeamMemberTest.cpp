#include "app/Classes/model/team/TeamMember.h"

#include "app/Classes/settings/HistoricWorkingTime.h"
#include "Plinth/Date.h"
#include "Plinth/Logger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

namespace {

QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

QJsonObject memberJson() {
    return QJsonDocument::fromJson(R"({
        "id": "m-17", "team_id": "t-1", "name": "Ada", "email": "ada@example.org",
        "activated": 1, "role": 99, "last_sync": "2024-03-05 17:04:09",
        "assigned": ["p-1", "t-9"], "working_times": "0,3600,3600,3600,3600,3600,0",
        "is_me": false, "historic_working_times": ""
    })")
        .object();
}

std::optional<TeamMember> decodeWith(const std::function<void(QJsonObject&)>& change) {
    QJsonObject json = memberJson();
    change(json);
    return TeamMember::decode(std::optional<QJsonObject>(json));
}

TeamMember memberWithHistory(const QString& history) {
    return TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"), QStringLiteral("Ada"),
                      QStringLiteral("a@b"), TeamMember::ActiveState::active, TeamMember::Role::user,
                      std::nullopt, {}, QStringLiteral("0,7,7,7,7,7,0"), true, history);
}

class TeamMemberTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileErrorLogger::configureWithLogURL(logs.path());
        Date::setCalendar(DateCalendar::autoupdatingCurrent());
    }
    void TearDown() override { FileErrorLogger::resetForTesting(); }

    TestSupport::TimeZoneGuard zone{"UTC"};
    QTemporaryDir logs;
};

} // namespace

TEST_F(TeamMemberTest, aMemberDecodesFromTheServersSnakeCaseJson) {
    const auto member = TeamMember::decode(std::optional<QJsonObject>(memberJson()));
    ASSERT_TRUE(member);
    EXPECT_EQ(member->id(), QStringLiteral("m-17"));
    EXPECT_EQ(member->teamId(), QStringLiteral("t-1"));
    EXPECT_EQ(member->name(), QStringLiteral("Ada"));
    EXPECT_EQ(member->email(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(member->activated(), TeamMember::ActiveState::active);
    EXPECT_EQ(member->role(), TeamMember::Role::admin);
    EXPECT_EQ(member->lastSync(), utc(2024, 3, 5, 17, 4, 9));
    EXPECT_EQ(member->assigned(), (QStringList{QStringLiteral("p-1"), QStringLiteral("t-9")}));
    EXPECT_EQ(member->workingTimes(), QStringLiteral("0,3600,3600,3600,3600,3600,0"));
    EXPECT_FALSE(member->isMe());
    EXPECT_EQ(member->historicWorkingTimes(), QString());
}

TEST_F(TeamMemberTest, optionalKeysHaveTheirOwnDefaults) {
    const auto member = decodeWith([](QJsonObject& json) {
        json.remove(QStringLiteral("is_me"));
        json.insert(QStringLiteral("last_sync"), QJsonValue::Null);
        json.remove(QStringLiteral("historic_working_times"));
        json.remove(QStringLiteral("team_id"));
        json.insert(QStringLiteral("teamId"), QStringLiteral("t-camel"));
        json.insert(QStringLiteral("unknown_key"), 5);
    });
    ASSERT_TRUE(member);
    EXPECT_FALSE(member->isMe()) << "a member without is_me is not taken for the user";
    EXPECT_EQ(member->lastSync(), std::nullopt);
    EXPECT_EQ(member->historicWorkingTimes(), QString());
    EXPECT_EQ(member->teamId(), QStringLiteral("t-camel"));
}

TEST_F(TeamMemberTest, theWholeRecordFailsOnABadKey) {
    struct Case {
        const char* sentence;
        std::function<void(QJsonObject&)> change;
        bool decodes;
    };
    const QList<Case> cases{
        {"an id sent as a number fails", [](auto& j) { j.insert(QStringLiteral("id"), 17); }, false},
        {"a team id sent as a number fails", [](auto& j) { j.insert(QStringLiteral("team_id"), 1); }, false},
        {"a missing name fails", [](auto& j) { j.remove(QStringLiteral("name")); }, false},
        {"a null email fails", [](auto& j) { j.insert(QStringLiteral("email"), QJsonValue::Null); }, false},
        {"role 1 fails", [](auto& j) { j.insert(QStringLiteral("role"), 1); }, false},
        {"role 0 is a user", [](auto& j) { j.insert(QStringLiteral("role"), 0); }, true},
        {"activated -1 is disabled", [](auto& j) { j.insert(QStringLiteral("activated"), -1); }, true},
        {"activated 2 fails", [](auto& j) { j.insert(QStringLiteral("activated"), 2); }, false},
        {"activated 1.5 fails", [](auto& j) { j.insert(QStringLiteral("activated"), 1.5); }, false},
        {"an ISO last sync fails",
         [](auto& j) { j.insert(QStringLiteral("last_sync"), QStringLiteral("2024-03-05T17:04:09Z")); },
         false},
        {"an assignment that is no text fails",
         [](auto& j) { j.insert(QStringLiteral("assigned"), QJsonArray{1}); }, false},
        {"missing working times fail", [](auto& j) { j.remove(QStringLiteral("working_times")); }, false},
        {"is_me as a number fails", [](auto& j) { j.insert(QStringLiteral("is_me"), 1); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeWith(c.change).has_value(), c.decodes) << c.sentence;
    EXPECT_EQ(decodeWith([](auto& j) { j.insert(QStringLiteral("activated"), -1); })->activated(),
              TeamMember::ActiveState::disabled);
    EXPECT_EQ(TeamMember::decode(std::optional<QJsonObject>()), std::nullopt);
    EXPECT_EQ(TeamMember::decode(QByteArray("[]")), std::nullopt);
}

TEST_F(TeamMemberTest, encodingAndDecodingGivesTheSameFields) {
    const auto member = TeamMember::decode(std::optional<QJsonObject>(memberJson()));
    ASSERT_TRUE(member);
    const auto data = JSONHelper::encode<TeamMember>(member);
    ASSERT_TRUE(data);
    EXPECT_EQ(JSONHelper::toDict(*data), memberJson());

    TeamMember neverSynced = *member;
    neverSynced.setLastSync(std::nullopt);
    const auto json = neverSynced.toJson({}).toObject();
    EXPECT_FALSE(json.contains(QStringLiteral("last_sync")));
    const auto back = TeamMember::decode(JSONHelper::encode<TeamMember>(neverSynced).value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lastSync(), std::nullopt);
    EXPECT_EQ(back->name(), member->name());
}

TEST_F(TeamMemberTest, membersAreTheSameMemberByIdAlone) {
    const auto ada = decodeWith([](auto&) {});
    const auto renamed =
        decodeWith([](auto& j) { j.insert(QStringLiteral("name"), QStringLiteral("Ada L.")); });
    const auto other = decodeWith([](auto& j) { j.insert(QStringLiteral("id"), QStringLiteral("m-18")); });
    EXPECT_EQ(*ada, *renamed);
    EXPECT_EQ(qHash(*ada), qHash(*renamed));
    EXPECT_FALSE(*ada == *other);
    EXPECT_EQ((QSet<TeamMember>{*ada, *renamed, *other}).size(), 2);
}

TEST_F(TeamMemberTest, theHistoryEntryHoldingADateGivesItsWorkingTimes) {
    const QString history = HistoricWorkingTime::encodeStored({
        {utc(2023, 1, 1), utc(2023, 6, 30), QStringLiteral("0,1,1,1,1,1,0")},   // A
        {utc(2023, 6, 30), utc(2023, 12, 31), QStringLiteral("0,2,2,2,2,2,0")}, // B
    });
    const TeamMember member = memberWithHistory(history);
    const QDateTime monday(QDate(2023, 3, 6), QTime(12, 0), Qt::UTC);
    struct Case {
        const char* sentence;
        QDateTime at;
        QString workingTimes;
    };
    const QList<Case> cases{
        {"1 March 2023 lies in A", utc(2023, 3, 1), "0,1,1,1,1,1,0"},
        {"30 June 2023 at midnight lies in both; B starts later", utc(2023, 6, 30), "0,2,2,2,2,2,0"},
        {"the end of B still counts", utc(2023, 12, 31), "0,2,2,2,2,2,0"},
        {"a moment after B takes the current times", utc(2023, 12, 31, 0, 0, 1), "0,7,7,7,7,7,0"},
        {"1 January 2024 takes the current times", utc(2024, 1, 1), "0,7,7,7,7,7,0"},
        {"before A takes the current times", utc(2022, 12, 31), "0,7,7,7,7,7,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(member.workingTimes(c.at).stringValue(), c.workingTimes) << c.sentence;
    EXPECT_EQ(member.workingTimes(utc(2023, 3, 1)).hours(monday), 1);
}

TEST_F(TeamMemberTest, anUnreadableHistoryLeavesTheCurrentTimesForEveryDate) {
    const QString valid =
        HistoricWorkingTime::encodeStored({{utc(2023, 1, 1), utc(2023, 6, 30), "0,1,1,1,1,1,0"}});
    for (const QString& history : {valid.left(5), QStringLiteral("!!!!not base64!!!!"), QString()})
        EXPECT_EQ(memberWithHistory(history).workingTimes(utc(2023, 3, 1)).stringValue(),
                  QStringLiteral("0,7,7,7,7,7,0"));
}

#include "ModelFixture.h"

#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

// Absences in the week of Monday 18 March 2024, with eight expected hours Monday to Friday
// unless a team member has working times of their own.
class NonWorkingRecordTest : public ModelFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(view);
        ModelEnvironment::setFormatter(&formatter);
    }
    void TearDown() override {
        ModelEnvironment::setFormatter(nullptr);
        ModelEnvironment::setMembersModel(nullptr);
    }

    NonWorkingRecord* absence(const QDateTime& start, const QDateTime& end,
                              const QString& user = QStringLiteral("ID_LOCAL_USER"), int subtype = 0) {
        auto* record = insert<NonWorkingRecord>();
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end);
        record->setValue(QStringLiteral("userID"), user);
        record->setValue(QStringLiteral("subtype"), subtype);
        return record;
    }

    static TeamMember member(const QString& id, bool isMe, const QString& workingTimes) {
        return TeamMember(id, QStringLiteral("t-1"), id, id + QStringLiteral("@example.org"),
                          TeamMember::ActiveState::active, TeamMember::Role::user, std::nullopt, {},
                          workingTimes, isMe, QString());
    }

    void setTeam(const QList<TeamMember>& members) {
        team.setMembers(members);
        ModelEnvironment::setMembersModel(&team);
    }

    static QDateTime day(int d, int hour = 12) { return at(2024, 3, d, hour); }

    WorldFormatter formatter;
    TeamMemberList team;
};

TEST_F(NonWorkingRecordTest, AVacationWeekCountsItsWorkingDays) {
    const struct {
        const char* name;
        QDateTime end;
    } cases[] = {
        {"Monday to Friday", at(2024, 3, 22, 23, 59, 59)},
        {"into the weekend", at(2024, 3, 24, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NonWorkingRecord* vacation = absence(at(2024, 3, 18), c.end);
        const NonWorkingRecord::Totals week = vacation->total(day(17), day(23), {});
        EXPECT_EQ(week.time, 5 * 28800);
        EXPECT_EQ(week.days, 5);
        EXPECT_EQ(vacation->dayCount({}), 5);
        EXPECT_EQ(vacation->dayIndex(day(20), {}), 3);
        EXPECT_EQ(vacation->durationText(day(20), {}), QStringLiteral("Day 3/5"));
        EXPECT_EQ(vacation->total(day(19), day(20), {}).days, 2);
        EXPECT_TRUE(vacation->isAbsent(day(22, 8), {}));
        EXPECT_FALSE(vacation->isAbsent(day(17), {}));
        EXPECT_FALSE(vacation->isAbsent(day(23), {}));
        EXPECT_FALSE(vacation->isAbsent(day(25), {}));
        EXPECT_EQ(vacation->dayIndex(day(25), {}), 0);
    }
}

TEST_F(NonWorkingRecordTest, PartDaysCountTheirOwnLengthAndTextsFollowTheKind) {
    using Subtype = NonWorkingRecord::Subtype;
    const struct {
        const char* name;
        QDateTime start;
        QDateTime end;
        Subtype subtype;
        double time;
        double days;
        QString text;
    } cases[] = {
        {"two hours sick", day(19, 9), day(19, 11), Subtype::sick, 7200, 0.25, "0.25 days"},
        {"a full day", day(19, 8), day(19, 16), Subtype::vacation, 28800, 1, "1 day"},
        {"ten hours are one day", day(19, 8), day(19, 18), Subtype::vacation, 28800, 1, "1 day"},
        {"three hours of overtime", day(19, 9), day(19, 12), Subtype::overtimeCompensation, 10800, 0.375,
         "03:00"},
        {"on a Saturday", at(2024, 3, 23, 9), at(2024, 3, 23, 11), Subtype::other, 0, 0, "0 days"},
        // Its noon lies before the next day's end: Tuesday is covered in full.
        {"Monday 09:00 to Tuesday 00:00", day(18, 9), day(19, 0), Subtype::vacation, 2 * 28800, 2, "Day 1/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NonWorkingRecord* record = absence(c.start, c.end, QStringLiteral("ID_LOCAL_USER"), int(c.subtype));
        const NonWorkingRecord::Totals totals = record->total(std::nullopt, std::nullopt, {});
        EXPECT_DOUBLE_EQ(totals.time, c.time);
        EXPECT_DOUBLE_EQ(totals.days, c.days);
        EXPECT_EQ(record->durationText(c.start, {}), c.text);
    }
    // Without a date a multi-day absence shows its length.
    EXPECT_EQ(absence(day(18, 0), at(2024, 3, 19, 23, 59))->durationText(std::nullopt, {}),
              QStringLiteral("2 days"));
}

TEST_F(NonWorkingRecordTest, DaysAreCalendarDaysAcrossTimeChangesAndTheLeapDay) {
    const struct {
        const char* name;
        QDateTime start;
        QDateTime end;
        QDateTime asked;
        int count;
        int index;
    } cases[] = {
        {"over the spring change", at(2024, 3, 29), at(2024, 4, 2, 23, 59, 59), at(2024, 4, 1, 12), 3, 2},
        {"over the autumn change", at(2024, 10, 25), at(2024, 10, 28, 23, 59, 59), at(2024, 10, 28, 12), 2,
         2},
        {"on the leap day", at(2024, 2, 28), at(2024, 3, 1, 23, 59, 59), at(2024, 2, 29, 12), 3, 2},
        // Both 02:30 of the repeated hour.
        {"starting in the repeated hour", QDateTime(QDate(2024, 10, 27), QTime(2, 30)),
         at(2024, 10, 28, 23, 59, 59), at(2024, 10, 28, 1), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NonWorkingRecord* record = absence(c.start, c.end);
        EXPECT_EQ(record->dayCount({}), c.count);
        EXPECT_EQ(record->dayIndex(c.asked, {}), c.index);
        EXPECT_EQ(record->total(std::nullopt, std::nullopt, {}).time, c.count * 28800);
    }
}

TEST_F(NonWorkingRecordTest, AnAbsenceOfAllUsersSplitsByEachMembersWorkingTimes) {
    NonWorkingRecord* holiday = absence(day(18, 0), at(2024, 3, 19, 23, 59, 59), QStringLiteral("ALL_USERS"));
    // Without a team: one share, the local user's.
    EXPECT_EQ(holiday->dayCount({}), 2);
    ASSERT_EQ(holiday->cache().totalsPerMember.size(), 1);
    EXPECT_EQ(holiday->cache().totalsPerMember.first().userID, QStringLiteral("ID_LOCAL_USER"));

    const TeamMember me = member(QStringLiteral("m-1"), true, QString());
    const TeamMember part =
        member(QStringLiteral("m-2"), false, QStringLiteral("0,14400,0,14400,14400,14400,0"));
    const TeamMember full =
        member(QStringLiteral("m-3"), false, QStringLiteral("0,36000,36000,36000,36000,36000,0"));
    setTeam({me, part, full});
    holiday->invalidateCache();
    EXPECT_EQ(holiday->total(std::nullopt, std::nullopt, {}).time, 2 * 28800 + 14400 + 2 * 36000);
    EXPECT_EQ(holiday->cache().totalsPerMember.size(), 3);
    const struct {
        const char* name;
        QList<TeamMember> asked;
        double time;
        int dayCount;
    } cases[] = {
        {"me", {me}, 2 * 28800, 2},
        {"part-time: Tuesday is free", {part}, 14400, 1},
        {"full and part-time", {full, part}, 2 * 36000 + 14400, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(holiday->total(std::nullopt, std::nullopt, c.asked).time, c.time);
        EXPECT_EQ(holiday->dayCount(c.asked), c.dayCount);
    }
    EXPECT_FALSE(holiday->isAbsent(day(19), {part}));
    EXPECT_TRUE(holiday->isAbsent(day(19), {full}));

    // A record of one member answers its own share whoever is asked for; the caller picks records.
    NonWorkingRecord* own = absence(day(19, 0), at(2024, 3, 19, 23, 59, 59), QStringLiteral("m-3"));
    EXPECT_EQ(own->total(std::nullopt, std::nullopt, {part}).time, 36000);
}

TEST_F(NonWorkingRecordTest, TheCacheIsStoredAsJsonAndDroppedOnEveryChangeOfSpanOrMember) {
    NonWorkingRecord* record = absence(at(2024, 12, 4, 9), at(2024, 12, 4, 17));
    EXPECT_EQ(record->dayCount({}), 1);
    ASSERT_TRUE(view->save());
    const QJsonObject stored =
        QJsonDocument::fromJson(record->value(QStringLiteral("localCacheData")).toByteArray()).object();
    const QJsonObject expected{
        {"cacheFresh", true},
        {"totalsPerMember",
         QJsonArray{QJsonObject{
             {"userID", "ID_LOCAL_USER"},
             {"days", QJsonArray{QJsonObject{
                          {"time", 28800},
                          {"days", 1},
                          // 12:00 in Berlin is 11:00 UTC.
                          {"date", double(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())
                                              .secsTo(QDateTime(QDate(2024, 12, 4), QTime(11, 0),
                                                                QTimeZone::utc())))},
                          {"dateStamp", "20241204"}}}}}}}};
    EXPECT_EQ(stored, expected);

    // Another context reads the stored cache without computing it again.
    {
        ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
        auto* copy = fetch<NonWorkingRecord>(reader, record->uniqueID());
        EXPECT_EQ(copy->dayCount({}), 1);
        EXPECT_FALSE(copy->hasChanges());
    }

    struct Case {
        const char* name;
        std::function<void()> change;
        int dayCount;
    };
    const QList<Case> cases{
        {"a form moves the end", [&] { record->setValue(QStringLiteral("timeEnd"), at(2024, 12, 5, 17)); },
         2},
        {"a sync dictionary moves the start",
         [&] {
             record->applyValues({{QStringLiteral("timeStart"), at(2024, 12, 3, 9)}});
         },
         3},
        {"an import changes the member silently",
         [&] {
             record->writeSilently(
                 [&] { record->setValue(QStringLiteral("userID"), QStringLiteral("m-9")); });
         },
         3},
        {"another context's save moves the end",
         [&] {
             ObjectContext writer(store, ObjectContext::ConcurrencyType::mainQueue);
             auto* copy = fetch<NonWorkingRecord>(writer, record->uniqueID());
             copy->applyValues({{QStringLiteral("timeEnd"), at(2024, 12, 6, 17)}});
             ASSERT_TRUE(writer.save());
             ASSERT_TRUE(TestSupport::waitUntil([&] { return record->timeEnd() == at(2024, 12, 6, 17); }));
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(view->save());
        ASSERT_TRUE(record->cache().cacheFresh);
        c.change();
        EXPECT_EQ(record->dayCount({}), c.dayCount);
    }

    // A change of the kind or the note keeps the split.
    record->setValue(QStringLiteral("subtype"), 3);
    record->setValue(QStringLiteral("note"), QStringLiteral("bridge days"));
    EXPECT_TRUE(record->value(QStringLiteral("localCacheData")).isValid());
}

TEST_F(NonWorkingRecordTest, AnUnreadableOrIncompleteCacheIsRebuilt) {
    NonWorkingRecord* record = absence(day(18, 9), day(18, 17));
    ASSERT_TRUE(view->save());
    QJsonObject stale{{"cacheFresh", true},
                      {"totalsPerMember", QJsonArray{QJsonObject{{"userID", "ID_LOCAL_USER"}}}}};
    for (const QByteArray& stored : {QByteArray("{"), QJsonDocument(stale).toJson()}) {
        ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
        auto* copy = fetch<NonWorkingRecord>(reader, record->uniqueID());
        copy->writeSilently([&] { copy->ATaskRecord::invalidateCache(); });
        copy->setValue(QStringLiteral("localCacheData"), stored);
        EXPECT_EQ(copy->total(std::nullopt, std::nullopt, {}).time, 28800);
    }
}

TEST_F(NonWorkingRecordTest, WithoutBothTimesItCoversNothing) {
    auto* running = insert<NonWorkingRecord>();
    running->setValue(QStringLiteral("timeStart"), day(18, 9));
    EXPECT_EQ(running->roundedDuration(), 0);
    EXPECT_GT(running->duration(), 0);
    EXPECT_EQ(running->dayCount({}), 0);
    EXPECT_FALSE(running->isAbsent(day(18), {}));
    EXPECT_EQ(running->dayIndex(day(18), {}), 0);
    EXPECT_EQ(running->durationText(day(18), {}), QString());
    EXPECT_FALSE(running->cache().cacheFresh);
}

TEST_F(NonWorkingRecordTest, KindsHaveTitlesAndOtherRawValuesNone) {
    EXPECT_EQ(NonWorkingRecord::title(NonWorkingRecord::Subtype::publicHoliday),
              QStringLiteral("Public holiday"));
    EXPECT_EQ(NonWorkingRecord::title(NonWorkingRecord::Subtype::specialLeave),
              QStringLiteral("Special leave"));
    EXPECT_EQ(NonWorkingRecord::subtypeFromRawValue(5), NonWorkingRecord::Subtype::specialLeave);
    EXPECT_FALSE(NonWorkingRecord::subtypeFromRawValue(6));
    EXPECT_FALSE(NonWorkingRecord::subtypeFromRawValue(-1));
}

#include "app/Classes/model/WorkingTimesModel.h"

#include "DataModelFixture.h"

#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/model/WorkingTimesCache.h"
#include "app/Classes/settings/HistoricWorkingTime.h"

#include "Plinth/Date.h"

#include <QtCore/QTimeZone>

namespace {

// Sunday first: eight hours Monday to Friday.
const QString kWeek = QStringLiteral("0,28800,28800,28800,28800,28800,0");
const QString kHalfDays = QStringLiteral("0,14400,14400,14400,14400,14400,0");

TeamMember member(const QString& id, bool isMe, const QString& workingTimes,
                  const QList<HistoricWorkingTime>& history = {}) {
    return TeamMember(id, QStringLiteral("t-1"), id, id + QStringLiteral("@example.org"),
                      TeamMember::ActiveState::active, TeamMember::Role::user, std::nullopt, {}, workingTimes,
                      isMe, HistoricWorkingTime::encodeStored(history));
}

} // namespace

// The local user works eight hours Monday to Friday; Berlin time, now Wednesday 20 March 2024.
class WorkingTimesModelTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        Preferences::fetch(*view)->setValue(QStringLiteral("workingTimes"), kWeek);
        workingTimes = std::make_unique<WorkingTimesModel>(*model);
    }

    NonWorkingRecord* absence(const QDateTime& start, const QDateTime& end, const QString& user) {
        auto* record = static_cast<NonWorkingRecord*>(view->insertObject(NonWorkingRecord::entityName()));
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end);
        record->setValue(QStringLiteral("userID"), user);
        return record;
    }

    std::unique_ptr<WorkingTimesModel> workingTimes;
};

TEST_F(WorkingTimesModelTest, aRangeCountsEachOfItsDaysOnceAcrossClockChangesAndLeapDays) {
    const QTimeZone berlin("Europe/Berlin");
    // 02:30 the second time on 27 October 2024, in standard time.
    const QDateTime repeatedHour = QDateTime::fromMSecsSinceEpoch(
        QDateTime(QDate(2024, 10, 27), QTime(1, 30), Qt::UTC).toMSecsSinceEpoch(), berlin);
    ASSERT_EQ(repeatedHour.time(), QTime(2, 30));
    const struct {
        const char* sentence;
        QDateTime from;
        QDateTime to;
        double seconds;
        double days;
    } cases[] = {
        {"Monday 00:00 to Friday 23:59", at(2024, 3, 18), at(2024, 3, 22, 23, 59), 144000, 5},
        {"a whole week, Sunday to Saturday", at(2024, 3, 17), at(2024, 3, 23, 23, 59), 144000, 5},
        {"Wednesday to Tuesday over the spring change", at(2024, 3, 27), at(2024, 4, 2, 23, 59), 144000, 5},
        {"Friday to Thursday over the autumn change", at(2024, 10, 25), at(2024, 10, 31, 23, 59), 144000, 5},
        {"from the repeated autumn hour to Friday", repeatedHour, at(2024, 11, 1, 23, 59), 144000, 5},
        {"the leap day and the day after", at(2024, 2, 29, 18), at(2024, 3, 1, 6), 57600, 2},
        {"one day, whatever the hours", at(2024, 3, 20, 23), at(2024, 3, 20, 1), 28800, 1},
        {"an end on an earlier day", at(2024, 3, 20), at(2024, 3, 19, 23, 59), 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(workingTimes->expectedWorkingTime(row.from, row.to, {}), row.seconds);
        EXPECT_EQ(workingTimes->workingDays(row.from, row.to, {}), row.days);
    }
}

TEST_F(WorkingTimesModelTest, aMembersHistoryHoldsFromItsStartToItsEndIncluded) {
    const HistoricWorkingTime halfDays{QDateTime(QDate(2024, 3, 11), QTime(0, 0)),
                                       QDateTime(QDate(2024, 3, 15), QTime(12, 0)), kHalfDays};
    const TeamMember parttime = member(QStringLiteral("m-2"), false, kWeek, {halfDays});
    const struct {
        const char* sentence;
        QDateTime date;
        double seconds;
    } cases[] = {
        {"within the history", at(2024, 3, 13, 12), 14400},
        {"its first moment", at(2024, 3, 11), 14400},
        {"its last moment", at(2024, 3, 15, 12), 14400},
        {"a second after it", at(2024, 3, 15, 12, 0, 1), 28800},
        {"a Sunday", at(2024, 3, 17, 12), 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(workingTimes->workingTimesByMember(row.date, {parttime}),
                  (QMap<QString, double>{{QStringLiteral("m-2"), row.seconds}}));
    }

    // The local user's own history lives in the synced preferences.
    Preferences::fetch(*view)->setValue(QStringLiteral("historicWorkingTimes"),
                                        HistoricWorkingTime::encodeStored({halfDays}));
    EXPECT_EQ(workingTimes->expectedWorkingTime(at(2024, 3, 13, 12), {}), 14400);
    EXPECT_EQ(workingTimes->expectedWorkingTime(at(2024, 3, 20, 12), {}), 28800);
}

TEST_F(WorkingTimesModelTest, theSignedInMemberCountsAsTheLocalUserBesideTheOthers) {
    const QList<TeamMember> team{member(QStringLiteral("m-1"), true, kWeek),
                                 member(QStringLiteral("m-2"), false, kHalfDays)};
    EXPECT_EQ(
        workingTimes->workingTimesByMember(at(2024, 3, 20, 12), team),
        (QMap<QString, double>{{QStringLiteral("ID_LOCAL_USER"), 28800}, {QStringLiteral("m-2"), 14400}}));
    EXPECT_EQ(workingTimes->expectedWorkingTime(at(2024, 3, 20, 12), team), 43200);
    EXPECT_EQ(workingTimes->expectedWorkingTime(at(2024, 3, 18), at(2024, 3, 22, 23, 59), team), 216000);
}

TEST_F(WorkingTimesModelTest, absencesCountForTheirMembersAndWithoutMembersOnlyTheLocalUsers) {
    // Today the local user is away for four hours and another member all day; tomorrow is a
    // holiday for everyone.
    absence(at(2024, 3, 20, 8), at(2024, 3, 20, 12), QStringLiteral("ID_LOCAL_USER"));
    NonWorkingRecord* other = absence(at(2024, 3, 20), at(2024, 3, 20, 23, 59, 59), QStringLiteral("m-2"));
    absence(at(2024, 3, 21), at(2024, 3, 21, 23, 59, 59), QStringLiteral("ALL_USERS"));
    const TeamMember colleague = member(QStringLiteral("m-2"), false, kWeek);
    const QDateTime today = at(2024, 3, 20, 12);
    const QDateTime tomorrow = at(2024, 3, 21, 12);

    EXPECT_EQ(workingTimes->nonWorkingTime(today, today, {}), 14400);
    EXPECT_EQ(workingTimes->nonWorkingDays(today, today, {}), 0.5);
    EXPECT_EQ(workingTimes->nonWorkingTime(today, tomorrow, {}), 14400 + 28800);
    EXPECT_EQ(workingTimes->nonWorkingTime(today, today, {colleague}), 28800);
    EXPECT_EQ(workingTimes->nonWorkingDays(today, today, {colleague}), 1);
    EXPECT_EQ(workingTimes->nonWorkingTime(at(2024, 3, 19, 12), at(2024, 3, 19, 12), {}), 0);

    EXPECT_EQ(workingTimes->nonWorkingRecord(today, colleague), other);
    EXPECT_NE(workingTimes->nonWorkingRecord(today, std::nullopt), nullptr);
    EXPECT_EQ(workingTimes->nonWorkingRecord(at(2024, 3, 19, 12), std::nullopt), nullptr);
}

TEST_F(WorkingTimesModelTest, aCacheComputesEachDayOnceEvenWhenTheDataChanges) {
    WorkingTimesCache cache(*model, {});
    absence(at(2024, 3, 20, 8), at(2024, 3, 20, 12), QStringLiteral("ID_LOCAL_USER"));
    EXPECT_EQ(cache.expectedWorkingTime(at(2024, 3, 20, 9)), 28800);
    EXPECT_EQ(cache.nonWorkingTime(at(2024, 3, 20, 9)), 14400);

    Preferences::fetch(*view)->setValue(QStringLiteral("workingTimes"), kHalfDays);
    absence(at(2024, 3, 20, 13), at(2024, 3, 20, 14), QStringLiteral("ID_LOCAL_USER"));
    EXPECT_EQ(cache.expectedWorkingTime(at(2024, 3, 20, 17)), 28800);
    EXPECT_EQ(cache.nonWorkingTime(at(2024, 3, 20, 17)), 14400);
    EXPECT_EQ(cache.expectedWorkingTime(at(2024, 3, 21, 9)), 14400) << "another day is computed afresh";
}

TEST_F(WorkingTimesModelTest, theAbsencesOfARangeByDayAgreeWithEachDayAskedAlone) {
    // A week over the spring change and one over the leap day, with absences of the local
    // user, of another member and of everyone, over one day, part of one and several.
    absence(at(2024, 2, 28, 8), at(2024, 2, 28, 12), QStringLiteral("ID_LOCAL_USER"));
    absence(at(2024, 2, 29), at(2024, 3, 1, 23, 59, 59), QStringLiteral("ALL_USERS"));
    absence(at(2024, 3, 27), at(2024, 4, 2, 23, 59, 59), QStringLiteral("m-2"));
    absence(at(2024, 3, 30, 22), at(2024, 3, 31, 4), QStringLiteral("ID_LOCAL_USER"));
    absence(at(2024, 4, 1, 8), at(2024, 4, 2, 10), QStringLiteral("ID_LOCAL_USER"));
    const QList<QList<TeamMember>> memberLists{
        {}, {member(QStringLiteral("m-1"), true, kWeek), member(QStringLiteral("m-2"), false, kHalfDays)}};
    for (const auto& [from, to] : {std::pair{at(2024, 2, 26, 15), at(2024, 3, 3, 9)},
                                   std::pair{at(2024, 3, 25), at(2024, 4, 3, 23, 59, 59)}}) {
        for (const QList<TeamMember>& members : memberLists) {
            SCOPED_TRACE(members.size());
            const QMap<QDateTime, double> byDay = workingTimes->nonWorkingTimesByDay(from, to, members);
            EXPECT_EQ(byDay.size(), Date::numberOfDaysUntilDate(from, to));
            double total = 0;
            for (auto day = byDay.cbegin(); day != byDay.cend(); ++day) {
                EXPECT_EQ(day.value(), workingTimes->nonWorkingTime(day.key(), day.key(), members))
                    << day.key().toString(Qt::ISODate).toStdString();
                total += day.value();
            }
            EXPECT_GT(total, 0);
        }
    }

    // A cache takes the preloaded days and keeps the days it already knew.
    WorkingTimesCache cache(*model, {});
    EXPECT_EQ(cache.nonWorkingTime(at(2024, 2, 28, 12)), 14400);
    absence(at(2024, 2, 28, 13), at(2024, 2, 28, 14), QStringLiteral("ID_LOCAL_USER"));
    cache.preloadNonWorkingTimes(at(2024, 2, 26), at(2024, 3, 3));
    EXPECT_EQ(cache.nonWorkingTime(at(2024, 2, 28, 12)), 14400);
    EXPECT_EQ(cache.nonWorkingTime(at(2024, 2, 29, 12)), 28800);
}

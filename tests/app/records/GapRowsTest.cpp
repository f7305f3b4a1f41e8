#include "app/Classes/model/rows/RecordGroup.h"

#include "../model/RecordsFixture.h"

namespace {

const EmptyCellData* placeholder(const RecordsListRow& row) {
    return std::get_if<EmptyCellData>(&row);
}

} // namespace

// Gaps on: the local user works eight hours Monday to Friday; now is Wednesday 20 March
// 2024, 12:00.
class GapRowsTest : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        design = task(QStringLiteral("Design"), project(QStringLiteral("Alpha")));
    }

    // The rows of the day's group, header first; empty without that day.
    static QList<Row> day(const QList<Row>& rows, const QString& key) {
        QList<Row> found;
        for (const Row& row : rows) {
            const auto group = groupOf(row);
            if (group && !found.isEmpty())
                break;
            if ((group && group->key == key) || !found.isEmpty())
                found.append(row);
        }
        return found;
    }

    TimedTask* design = nullptr;
};

TEST_F(GapRowsTest, aShortDayGetsARowWithTheMissingTimeNextToTheRecordThatStartsLast) {
    period(QDate(2024, 3, 18), QDate(2024, 3, 18));
    record(design, at(2024, 3, 18, 8), 4 * 3600);
    record(design, at(2024, 3, 18, 13), 2 * 3600);
    for (bool ascending : {false, true}) {
        SCOPED_TRACE(ascending);
        preferences().setRecordsSortAscending(ascending);
        const QList<Row> rows = entries();
        ASSERT_EQ(rows.size(), 4);
        const EmptyCellData* gap = placeholder(ascending ? rows[3] : rows[1]);
        ASSERT_TRUE(gap);
        EXPECT_EQ(gap->type(), EmptyCellData::CellType::missingRecord);
        EXPECT_EQ(gap->date(), at(2024, 3, 18, 15));
        EXPECT_EQ(gap->duration(), 2 * 3600);
    }
}

TEST_F(GapRowsTest, fullDaysRunningDaysAndAbsenceDaysGetNoRow) {
    period(QDate(2024, 3, 18), QDate(2024, 3, 20));
    record(design, at(2024, 3, 18, 8), 9 * 3600);
    absence(at(2024, 3, 19, 8), at(2024, 3, 19, 12));
    record(design, at(2024, 3, 19, 13), 3600);
    record(design, at(2024, 3, 20, 8), std::nullopt);
    const QList<Row> rows = entries();
    EXPECT_EQ(keys(rows), (QStringList{QStringLiteral("20240320"), QStringLiteral("20240319"),
                                       QStringLiteral("20240318")}));
    for (const Row& row : rows)
        EXPECT_FALSE(placeholder(row));
}

TEST_F(GapRowsTest, emptyWorkingDaysUpToTodayGetAGroupOfTheirOwn) {
    // February 2024: the leap day is a Thursday; "today" is in March.
    period(QDate(2024, 2, 26), QDate(2024, 3, 24));
    record(design, at(2024, 2, 27, 9), 8 * 3600);
    absence(at(2024, 3, 1), at(2024, 3, 1, 23, 59, 59));
    const QList<Row> rows = entries();
    EXPECT_EQ(
        keys(rows),
        (QStringList{QStringLiteral("20240320"), QStringLiteral("20240319"), QStringLiteral("20240318"),
                     QStringLiteral("20240315"), QStringLiteral("20240314"), QStringLiteral("20240313"),
                     QStringLiteral("20240312"), QStringLiteral("20240311"), QStringLiteral("20240308"),
                     QStringLiteral("20240307"), QStringLiteral("20240306"), QStringLiteral("20240305"),
                     QStringLiteral("20240304"), QStringLiteral("20240301"), QStringLiteral("20240229"),
                     QStringLiteral("20240228"), QStringLiteral("20240227"), QStringLiteral("20240226")}))
        << "no weekends, nothing after today, the full day untouched";
    const QList<Row> leapDay = day(rows, QStringLiteral("20240229"));
    ASSERT_EQ(leapDay.size(), 2);
    const auto group = groupOf(leapDay[0]);
    EXPECT_EQ(group->title, QStringLiteral("Thursday, February 29"));
    EXPECT_EQ(group->timeStart, at(2024, 2, 29));
    EXPECT_EQ(group->timeEnd, at(2024, 2, 29));
    const EmptyCellData* gap = placeholder(leapDay[1]);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->type(), EmptyCellData::CellType::missingRecord);
    EXPECT_EQ(gap->date(), at(2024, 2, 29, 9));
    EXPECT_EQ(gap->duration(), 28800);
    EXPECT_EQ(day(rows, QStringLiteral("20240301")).size(), 2) << "only the absence row";
}

TEST_F(GapRowsTest, aDayOfTheAutumnChangeCountsItsRecordsOnce) {
    // Monday 28 October follows the change; the weekend before it has no expected time.
    period(QDate(2024, 10, 26), QDate(2024, 10, 28));
    Clock::setNowForTesting(at(2024, 10, 28, 18));
    record(design, at(2024, 10, 28, 8), 5 * 3600);
    const QList<Row> rows = entries();
    ASSERT_EQ(keys(rows), QStringList{QStringLiteral("20241028")});
    const EmptyCellData* gap = placeholder(rows[1]);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->date(), at(2024, 10, 28, 13));
    EXPECT_EQ(gap->duration(), 3 * 3600);
}

TEST_F(GapRowsTest, narrowedRecordsAndTheOtherLayoutsHaveNoGaps) {
    period(QDate(2024, 3, 18), QDate(2024, 3, 19));
    record(design, at(2024, 3, 18, 8), 3600);
    const auto gaps = [this] {
        int count = 0;
        for (const Row& listed : entries()) {
            const EmptyCellData* gap = placeholder(listed);
            count += int(gap && gap->type() == EmptyCellData::CellType::missingRecord);
        }
        return count;
    };
    ASSERT_EQ(gaps(), 2) << "unnarrowed: the short Monday and the empty Tuesday";
    const struct {
        const char* sentence;
        std::function<void(RecordsFilterModel&, LocalPreferences&)> narrow;
    } cases[] = {
        {"a task", [this](auto& f, auto&) { f.setSelectedTaskIDs(QStringList{design->uniqueID()}); }},
        {"a note", [](auto& f, auto&) { f.setNotesSearchTerm(QStringLiteral("a")); }},
        {"billable", [](auto& f, auto&) { f.setBillable(false); }},
        {"a billing state", [](auto& f, auto&) { f.setBillingState(TaskRecordBillingState::billed); }},
        {"the project layout", [](auto&, auto& p) { p.setRecordsGrouping(1); }},
        {"gaps switched off", [](auto&, auto& p) { p.setRecordsShowGaps(false); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        filter->reset();
        preferences().setRecordsGrouping(0);
        preferences().setRecordsShowGaps(true);
        row.narrow(*filter, preferences());
        EXPECT_EQ(gaps(), 0);
    }
}

TEST_F(GapRowsTest, theSuggestionCountsOnlyTheLocalUsersRecordsAndFallsBackToTheMissingTime) {
    const TeamMember colleague(QStringLiteral("m-2"), QStringLiteral("t-1"), QStringLiteral("Bo"),
                               QStringLiteral("bo@example.org"), TeamMember::ActiveState::active,
                               TeamMember::Role::user, std::nullopt, {},
                               QStringLiteral("0,14400,14400,14400,14400,14400,0"), false, QString());
    members.setMembers({colleague});
    period(QDate(2024, 3, 18), QDate(2024, 3, 18));
    // The colleague's 2 h count for the day, not for the suggestion.
    record(design, at(2024, 3, 18, 8), 2 * 3600, QStringLiteral("m-2"));
    record(design, at(2024, 3, 18, 10), 3600);
    const RecordsFilter narrowed = filter->filter();
    const auto group = groupOf(entries().first());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->expectedTime, 14400) << "the team's expected time";
    // Local: 8 h expected less 1 h of own records.
    EXPECT_EQ(model->suggestedMissingTime(at(2024, 3, 18, 11), *group, narrowed), 7 * 3600);
    // The row: the team is 1 h short, the local user 7 h: the suggestion wins.
    const QList<Row> suggested = entries();
    const EmptyCellData* gap = placeholder(suggested[1]);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->duration(), 7 * 3600);

    record(design, at(2024, 3, 18, 11), 8 * 3600);
    members.setMembers({});
    Preferences::fetch(*view)->setValue(QStringLiteral("workingTimes"),
                                        QStringLiteral("0,36000,36000,36000,36000,36000,0"));
    const QList<Row> rows = entries();
    // 10 h expected, 11 h recorded in all: no row.
    for (const Row& row : rows)
        EXPECT_FALSE(placeholder(row));
}

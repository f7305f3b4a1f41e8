#include "app/Classes/model/rows/RecordGroup.h"

#include "../model/RecordsFixture.h"

#include "app/Classes/model/entities/NonWorkingRecord.h"

namespace {

QStringList titles(const QList<std::shared_ptr<RecordGroup>>& groups) {
    QStringList found;
    for (const auto& group : groups)
        found.append(group->title + QLatin1Char('|') + group->subtitle);
    return found;
}

} // namespace

// The list without gap rows, which have their own test.
class RecordGroupsTest : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        preferences().setRecordsShowGaps(false);
        work = category(QStringLiteral("Work"));
        alpha = project(QStringLiteral("Alpha"), work);
        design = task(QStringLiteral("Design"), alpha);
    }

    ProjectCategory* work = nullptr;
    Project* alpha = nullptr;
    TimedTask* design = nullptr;
};

TEST_F(RecordGroupsTest, theDayLayoutListsTheNewestDayFirstWithItsRecordsInTheChosenOrder) {
    period(QDate(2024, 2, 26), QDate(2024, 3, 3));
    auto* early = record(design, at(2024, 2, 29, 8), 3600);
    auto* late = record(design, at(2024, 2, 29, 14), 1800);
    auto* march = record(design, at(2024, 3, 1, 9), 600);
    record(design, at(2024, 3, 4, 9), 600); // after the period

    for (bool ascending : {false, true}) {
        SCOPED_TRACE(ascending);
        preferences().setRecordsSortAscending(ascending);
        const QList<Row> rows = entries();
        ASSERT_EQ(rows.size(), 5);
        EXPECT_EQ(keys(rows), (QStringList{QStringLiteral("20240301"), QStringLiteral("20240229")}));
        const auto leapDay = groupOf(rows[2]);
        ASSERT_TRUE(leapDay);
        EXPECT_EQ(leapDay->title, QStringLiteral("Thursday, February 29"));
        EXPECT_TRUE(leapDay->subtitle.isEmpty());
        EXPECT_EQ(leapDay->timeStart, at(2024, 2, 29, 8));
        EXPECT_EQ(leapDay->timeEnd, at(2024, 2, 29, 14, 30));
        EXPECT_EQ(leapDay->expectedTime, 28800);
        EXPECT_EQ(leapDay->duration(), 5400);
        EXPECT_EQ(leapDay->revenue(), 150);
        EXPECT_EQ(std::get<ATaskRecord*>(rows[1]), march);
        EXPECT_EQ(std::get<ATaskRecord*>(rows[3]), ascending ? early : late);
        EXPECT_EQ(std::get<ATaskRecord*>(rows[4]), ascending ? late : early);
        EXPECT_EQ(early->recordGroup(), leapDay) << "each record points back to the group of this build";
    }
    TestSupport::LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    const auto days = groups(entries());
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[1]->title, QStringLiteral("Donnerstag, 29. Februar"));
    EXPECT_EQ(days[1]->key, QStringLiteral("20240229"));
}

TEST_F(RecordGroupsTest, projectAndTaskLayoutsKeyByCategoryProjectAndTaskNames) {
    Project* otherAlpha = project(QStringLiteral("Alpha"), category(QStringLiteral("Home")));
    Project* bare = project(QStringLiteral("beta"));
    TimedTask* garden = task(QStringLiteral("Garden"), otherAlpha);
    TimedTask* write = task(QStringLiteral("Write"), bare);
    TimedSubTask* draft = subtask(QStringLiteral("Draft"), write);
    period(QDate(2024, 3, 18), QDate(2024, 3, 22));
    record(design, at(2024, 3, 18, 9), 3600);
    record(design, at(2024, 3, 19, 9), 3600);
    record(garden, at(2024, 3, 20, 9), 3600);
    record(draft, at(2024, 3, 21, 9), 3600);
    absence(at(2024, 3, 22), at(2024, 3, 22, 23, 59, 59));

    preferences().setRecordsGrouping(1);
    QList<Row> rows = entries();
    EXPECT_EQ(keys(rows),
              (QStringList{QStringLiteral("beta"), QStringLiteral("Home: Alpha"),
                           QStringLiteral("Work: Alpha"), QStringLiteral("ZZZzzzzzzzzz_nonworking")}));
    EXPECT_EQ(titles(groups(rows)), (QStringList{QStringLiteral("beta|"), QStringLiteral("Alpha|Home"),
                                                 QStringLiteral("Alpha|Work"), QStringLiteral("Absences|")}));
    EXPECT_NE(*groups(rows)[1], *groups(rows)[2]) << "same title, other category";
    EXPECT_EQ(groups(rows)[2]->entries.size(), 2);

    preferences().setRecordsGrouping(2);
    rows = entries();
    EXPECT_EQ(
        keys(rows),
        (QStringList{QStringLiteral("beta: Write: Draft"), QStringLiteral("Home: Alpha: Garden"),
                     QStringLiteral("Work: Alpha: Design"), QStringLiteral("ZZZzzzzzzzzz_nonworking")}));
    EXPECT_EQ(titles(groups(rows)).first(), QStringLiteral("Write: Draft|beta"));
    EXPECT_EQ(titles(groups(rows))[2], QStringLiteral("Design|Work: Alpha"));
}

TEST_F(RecordGroupsTest, aRecordOverMidnightBelongsToItsStartDayAndARunningOneEndsNow) {
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // 22:00 to 02:00 into the night of the spring change (02:00 becomes 03:00).
    record(design, at(2024, 3, 30, 22), 4 * 3600);
    auto* running = record(design, at(2024, 3, 20, 10), std::nullopt);
    const QList<Row> rows = entries();
    ASSERT_EQ(keys(rows), (QStringList{QStringLiteral("20240330"), QStringLiteral("20240320")}));
    const auto night = groups(rows)[0];
    EXPECT_EQ(night->timeStart, at(2024, 3, 30, 22));
    EXPECT_EQ(night->timeEnd, at(2024, 3, 31, 3)) << "four hours, with the skipped one";
    const auto today = groups(rows)[1];
    EXPECT_EQ(today->timeEnd, at(2024, 3, 20, 12));
    EXPECT_EQ(today->duration(), 7200);
    Clock::advanceForTesting(90);
    EXPECT_EQ(today->duration(), 7290) << "unrounded, up to the moment it is read";
    EXPECT_EQ(running->recordGroup(), today);
}

TEST_F(RecordGroupsTest, aClusterProjectsGroupSpansWholeDays) {
    alpha->setValue(QStringLiteral("trackingMode"), 1);
    preferences().setRecordsGrouping(1);
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    record(design, at(2024, 3, 5, 10), 3600);
    record(design, at(2024, 3, 9, 23), 2 * 3600);
    const auto group = groups(entries()).first();
    EXPECT_EQ(group->timeStart, at(2024, 3, 5));
    EXPECT_EQ(group->timeEnd, at(2024, 3, 10, 23, 59, 59));
}

TEST_F(RecordGroupsTest, absenceDaysComeFirstInTheirDaysAndStartNoEarlierThanThePeriod) {
    // Monday to Friday; the period starts on Wednesday.
    NonWorkingRecord* holiday = absence(at(2024, 3, 11), at(2024, 3, 15, 23, 59, 59));
    filter->setDateMode(CustomDateInterval::custom);
    filter->setStartDate(at(2024, 3, 13));
    filter->setEndDate(at(2024, 3, 17, 23, 59, 59));
    auto* worked = record(design, at(2024, 3, 14, 18), 600);

    QList<Row> rows = entries();
    ASSERT_EQ(keys(rows), (QStringList{QStringLiteral("20240315"), QStringLiteral("20240314"),
                                       QStringLiteral("20240313")}));
    EXPECT_EQ(std::get<NonWorkingDayCellData>(rows[1]), NonWorkingDayCellData(holiday, at(2024, 3, 15, 12)));
    EXPECT_EQ(std::get<NonWorkingDayCellData>(rows[3]), NonWorkingDayCellData(holiday, at(2024, 3, 14, 12)));
    EXPECT_EQ(std::get<ATaskRecord*>(rows[4]), worked);
    EXPECT_EQ(std::get<NonWorkingDayCellData>(rows[6]), NonWorkingDayCellData(holiday, at(2024, 3, 13)))
        << "the first row carries the period's start";
    EXPECT_EQ(groups(rows)[0]->expectedTime, 0) << "the whole day is absent";

    preferences().setRecordsGrouping(1);
    rows = entries();
    ASSERT_EQ(keys(rows),
              (QStringList{QStringLiteral("Work: Alpha"), QStringLiteral("ZZZzzzzzzzzz_nonworking")}));
    EXPECT_EQ(groups(rows)[1]->entries.size(), 3);
    EXPECT_EQ(groups(rows)[1]->title, QStringLiteral("Absences"));
}

TEST_F(RecordGroupsTest, narrowingTheRecordsHidesAbsencesButANoteSearchKeepsMatchingOnes) {
    design->setValue(QStringLiteral("billable"), true);
    period(QDate(2024, 3, 18), QDate(2024, 3, 22));
    absence(at(2024, 3, 18), at(2024, 3, 18, 23, 59, 59))
        ->setValue(QStringLiteral("note"), QStringLiteral("dentist"));
    absence(at(2024, 3, 19), at(2024, 3, 19, 23, 59, 59))
        ->setValue(QStringLiteral("note"), QStringLiteral("trip"));
    record(design, at(2024, 3, 20, 9), 3600)
        ->setValue(QStringLiteral("note"), QStringLiteral("dentist bill"));
    const struct {
        const char* sentence;
        std::function<void(RecordsFilterModel&)> narrow;
        QStringList keys;
    } cases[] = {
        {"nothing",
         [](auto&) {},
         {QStringLiteral("20240320"), QStringLiteral("20240319"), QStringLiteral("20240318")}},
        {"a task",
         [this](auto& f) { f.setSelectedTaskIDs(QStringList{design->uniqueID()}); },
         {QStringLiteral("20240320")}},
        {"a billing state",
         [](auto& f) { f.setBillingState(TaskRecordBillingState::unbilled); },
         {QStringLiteral("20240320")}},
        {"unbillable only", [](auto& f) { f.setBillable(false); }, {}},
        {"a note",
         [](auto& f) { f.setNotesSearchTerm(QStringLiteral("DENTIST")); },
         {QStringLiteral("20240320"), QStringLiteral("20240318")}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        filter->reset();
        row.narrow(*filter);
        EXPECT_EQ(keys(entries()), row.keys);
    }
}

TEST_F(RecordGroupsTest, anEmptyListHoldsOnePlaceholderDatedByWhereThePeriodLies) {
    const struct {
        const char* sentence;
        QDate from;
        QDate to;
        QDateTime date;
    } cases[] = {
        {"a past period: noon of its last day", QDate(2024, 2, 1), QDate(2024, 2, 29), at(2024, 2, 29, 12)},
        {"a future period: noon of its first day", QDate(2024, 10, 27), QDate(2024, 11, 2),
         at(2024, 10, 27, 12)},
        {"the current period: now", QDate(2024, 3, 1), QDate(2024, 3, 31), at(2024, 3, 20, 12)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        period(row.from, row.to);
        const QList<Row> rows = entries();
        ASSERT_EQ(rows.size(), 1);
        const auto* placeholder = std::get_if<EmptyCellData>(&rows[0]);
        ASSERT_TRUE(placeholder);
        EXPECT_EQ(placeholder->type(), EmptyCellData::CellType::noRecords);
        EXPECT_EQ(placeholder->date(), row.date);
        EXPECT_EQ(placeholder->duration(), 3600);
    }
}

TEST_F(RecordGroupsTest, daysYearsApartShareATitleButAreDifferentGroups) {
    // Wednesday 20 March in both years, 1,827 days apart: longer than a filter's range can
    // be, so handed over directly.
    record(design, at(2019, 3, 20, 9), 600);
    record(design, at(2024, 3, 20, 9), 600);
    RecordsFilter years = filter->filter();
    years.startDate = at(2019, 3, 1);
    years.endDate = at(2024, 3, 31);
    const auto found = groups(model->recordsListEntries(years));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0]->title, found[1]->title);
    EXPECT_TRUE(found[0]->subtitle.isEmpty());
    EXPECT_NE(*found[0], *found[1]);
}

TEST_F(RecordGroupsTest, choosingACategoryProjectOrParentTaskListsTheRecordsOfEverythingBelowIt) {
    TimedTask* review = task(QStringLiteral("Review"), alpha);
    TimedSubTask* proofs = subtask(QStringLiteral("Proofs"), review);
    TimedTask* elsewhere = task(QStringLiteral("Elsewhere"), project(QStringLiteral("Gamma")));
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    auto* designed = record(design, at(2024, 3, 4, 9), 600);
    auto* proofread = record(proofs, at(2024, 3, 5, 9), 600);
    auto* other = record(elsewhere, at(2024, 3, 6, 9), 600);
    const auto listed = [this] {
        QList<ATaskRecord*> found;
        for (const Row& row : entries()) {
            if (const auto* record = std::get_if<ATaskRecord*>(&row))
                found.prepend(*record);
        }
        return found;
    };
    const struct {
        const char* sentence;
        QString identifier;
        QList<ATaskRecord*> records;
    } cases[] = {
        {"the category", work->uniqueID(), {designed, proofread}},
        {"the project", alpha->uniqueID(), {designed, proofread}},
        {"the parent task", review->uniqueID(), {proofread}},
        {"the sub-task", proofs->uniqueID(), {proofread}},
        {"a task of another project", elsewhere->uniqueID(), {other}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        ASSERT_FALSE(row.identifier.isEmpty());
        filter->setSelectedTaskIDs(QStringList{row.identifier});
        EXPECT_EQ(listed(), row.records);
    }
}

TEST_F(RecordGroupsTest, theAssignedViewShowsTheSignedInMembersRecordsAndAbsences) {
    period(QDate(2024, 3, 18), QDate(2024, 3, 22));
    auto* mine = record(design, at(2024, 3, 18, 9), 600);
    record(design, at(2024, 3, 18, 10), 600, QStringLiteral("m-2"));
    NonWorkingRecord* myDay = absence(at(2024, 3, 19), at(2024, 3, 19, 23, 59, 59));
    absence(at(2024, 3, 20), at(2024, 3, 20, 23, 59, 59), QStringLiteral("m-2"));
    NonWorkingRecord* holiday =
        absence(at(2024, 3, 21), at(2024, 3, 21, 23, 59, 59), QStringLiteral("ALL_USERS"));
    EXPECT_EQ(groups(entries()).size(), 4) << "everybody's";

    signIn(TeamMember::Role::admin);
    preferences().setAdminViewMode(AdminViewMode::assigned);
    QList<ATaskRecord*> records;
    QList<NonWorkingRecord*> absences;
    for (const Row& row : entries()) {
        if (const auto* record = std::get_if<ATaskRecord*>(&row))
            records.append(*record);
        if (const auto* day = std::get_if<NonWorkingDayCellData>(&row))
            absences.append(day->record);
    }
    EXPECT_EQ(records, QList<ATaskRecord*>{mine});
    EXPECT_EQ(absences, (QList<NonWorkingRecord*>{holiday, myDay}));
}

#include "app/Classes/model/RecordsFilterModel.h"

#include "RecordsFixture.h"

#include "app/Classes/model/entities/ATaskRecord.h"

#include <QtCore/QTimer>

namespace {

TeamMember teamMember(const QString& id, bool isMe = false) {
    return TeamMember(id, QStringLiteral("t-1"), id, id + QStringLiteral("@example.org"),
                      TeamMember::ActiveState::active, TeamMember::Role::admin, std::nullopt, {}, QString(),
                      isMe, QString());
}

} // namespace

class RecordsFilterModelTest : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        filter->addObserver(
            &receiver, [this](EventProtocol*, const QVariant&) { ++changes; },
            RecordsFilterModel::Event::changed);
    }

    // A filter made anew, as at a start, with the stored period kind.
    std::unique_ptr<RecordsFilterModel> restarted(CustomDateInterval mode) {
        preferences().setRecordsDateInterval(int(mode));
        return std::make_unique<RecordsFilterModel>(*model, members, preferences());
    }

    int changes = 0;
};

TEST_F(RecordsFilterModelTest, anEndBeforeTheStartMovesTheOtherEndByOneCalendarDay) {
    const struct {
        const char* sentence;
        bool setStart;
        QDateTime start;
        QDateTime end;
        QDateTime wanted;
    } cases[] = {
        {"a start after the end pulls the end to one day after it", true, at(2024, 3, 5, 10), at(2024, 3, 1),
         at(2024, 3, 6, 10)},
        {"an end before the start pulls the start to one day before it", false, at(2024, 3, 10),
         at(2024, 3, 5, 10), at(2024, 3, 4, 10)},
        {"over the spring change the day is 23 hours long", true, at(2024, 3, 30, 10), at(2024, 3, 1),
         at(2024, 3, 31, 10)},
        {"over the autumn change it is 25 hours long", false, at(2024, 10, 28), at(2024, 10, 27, 10),
         at(2024, 10, 26, 10)},
        {"the day after the leap day is 1 March", true, at(2024, 2, 29, 9), at(2024, 2, 1),
         at(2024, 3, 1, 9)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        filter->setStartDate(row.setStart ? at(2024, 1, 1) : row.start);
        filter->setEndDate(row.setStart ? row.end : at(2024, 12, 31));
        changes = 0;
        if (row.setStart)
            filter->setStartDate(row.start);
        else
            filter->setEndDate(row.end);
        EXPECT_EQ(row.setStart ? filter->endDate() : filter->startDate(), row.wanted);
        // One announcement for the assignment, one for the correction.
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(preferences().recordsStartDate(), filter->startDate());
        EXPECT_EQ(preferences().recordsEndDate(), filter->endDate());
    }
}

TEST_F(RecordsFilterModelTest, aRangeLongerThanFiveYearsIsCutAtTheOtherEnd) {
    constexpr qint64 cap = RecordsFilterModel::maxRange;
    ASSERT_EQ(cap, 157'680'000);
    const QDateTime start = at(2020, 1, 1);
    filter->setStartDate(start);
    filter->setEndDate(start.addSecs(cap));
    EXPECT_EQ(filter->startDate(), start) << "exactly five years of 365 days stay";

    changes = 0;
    filter->setEndDate(start.addSecs(cap + 60));
    EXPECT_EQ(filter->startDate(), start.addSecs(60)) << "a new end pulls the start";
    EXPECT_EQ(changes, 2);

    filter->setStartDate(start.addSecs(-3600));
    EXPECT_EQ(filter->endDate(), start.addSecs(cap - 3600)) << "a new start pulls the end";
    EXPECT_EQ(filter->startDate().secsTo(filter->endDate()), cap);
}

TEST_F(RecordsFilterModelTest, eachKindOfPeriodHasItsRangeAndTitleInEnglishAndGerman) {
    const struct {
        const char* sentence;
        CustomDateInterval mode;
        QDateTime now;
        QDateTime start;
        QDateTime end;
        const char* english;
        const char* german;
    } cases[] = {
        {"a year", CustomDateInterval::year, at(2024, 3, 20, 12), at(2024, 1, 1),
         at(2024, 12, 31, 23, 59, 59), "2024", "2024"},
        {"a quarter in August is the third", CustomDateInterval::quarter, at(2024, 8, 15, 12), at(2024, 7, 1),
         at(2024, 9, 30, 23, 59, 59), "3. Quarter 2024", "3. Quarter 2024"},
        {"a month with a leap day", CustomDateInterval::month, at(2024, 2, 10, 12), at(2024, 2, 1),
         at(2024, 2, 29, 23, 59, 59), "February 2024", "Februar 2024"},
        {"the day of the spring change", CustomDateInterval::day, at(2024, 3, 31, 12), at(2024, 3, 31),
         at(2024, 3, 31, 23, 59, 59), "Sunday, 03/31/24", "Sonntag, 31.03.24"},
        {"the leap day", CustomDateInterval::day, at(2024, 2, 29, 8), at(2024, 2, 29),
         at(2024, 2, 29, 23, 59, 59), "Thursday, 02/29/24", "Donnerstag, 29.02.24"},
        {"this month", CustomDateInterval::thisMonth, at(2024, 10, 27, 12), at(2024, 10, 1),
         at(2024, 10, 31, 23, 59, 59), "This Month", "This Month"},
        {"this quarter", CustomDateInterval::thisQuarter, at(2024, 3, 20, 12), at(2024, 1, 1),
         at(2024, 3, 31, 23, 59, 59), "This Quarter", "This Quarter"},
        {"this year", CustomDateInterval::thisYear, at(2024, 3, 20, 12), at(2024, 1, 1),
         at(2024, 12, 31, 23, 59, 59), "This Year", "This Year"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        Clock::setNowForTesting(row.now);
        filter->setDateMode(row.mode);
        filter->updateDateRange();
        EXPECT_EQ(filter->startDate(), row.start);
        EXPECT_EQ(filter->endDate(), row.end);
        EXPECT_EQ(filter->periodTitle(), QString::fromUtf8(row.english));
        TestSupport::LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(filter->periodTitle(), QString::fromUtf8(row.german));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
}

TEST_F(RecordsFilterModelTest, aWeekStartsOnTheFirstWeekdayOfTheSettingsOrElseOfTheLocale) {
    // Thursday 31 October 2024; the autumn change was on Sunday 27 October.
    Clock::setNowForTesting(at(2024, 10, 31, 12));
    filter->setDateMode(CustomDateInterval::week);
    filter->updateDateRange();
    EXPECT_EQ(filter->startDate(), at(2024, 10, 27)) << "Sunday in the United States";
    EXPECT_EQ(filter->endDate(), at(2024, 11, 2, 23, 59, 59));
    EXPECT_EQ(filter->periodTitle(), QStringLiteral("Oct 27 - Nov 02, 2024"));

    preferences().setFirstWeekDayOverride(2);
    preferences().applyCalendarSettings();
    filter->updateDateRange();
    EXPECT_EQ(filter->startDate(), at(2024, 10, 28)) << "Monday by the settings";
    EXPECT_EQ(filter->endDate(), at(2024, 11, 3, 23, 59, 59));
    TestSupport::LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(filter->periodTitle(), QStringLiteral("28. Okt. - 03. Nov. 2024"));
}

TEST_F(RecordsFilterModelTest, movingStepsByTheKindAndSnapsTheEndToItsPeriod) {
    const struct {
        const char* sentence;
        CustomDateInterval mode;
        QDateTime start;
        int step;
        QDateTime wantedStart;
        QDateTime wantedEnd;
    } cases[] = {
        {"a year on from the leap day", CustomDateInterval::year, at(2024, 2, 29), 1, at(2025, 2, 28),
         at(2025, 12, 31, 23, 59, 59)},
        {"a quarter back", CustomDateInterval::quarter, at(2024, 4, 1), -1, at(2024, 1, 1),
         at(2024, 3, 31, 23, 59, 59)},
        {"a month on into the leap February", CustomDateInterval::month, at(2024, 1, 1), 1, at(2024, 2, 1),
         at(2024, 2, 29, 23, 59, 59)},
        {"a week on from a Wednesday snaps to Sunday", CustomDateInterval::week, at(2024, 3, 20, 15), 1,
         at(2024, 3, 24), at(2024, 3, 30, 23, 59, 59)},
        {"a week on over the spring change", CustomDateInterval::week, at(2024, 3, 24), 1, at(2024, 3, 31),
         at(2024, 4, 6, 23, 59, 59)},
        {"a day on to the leap day", CustomDateInterval::day, at(2024, 2, 28), 1, at(2024, 2, 29),
         at(2024, 2, 29, 23, 59, 59)},
        {"a day back over the autumn change", CustomDateInterval::day, at(2024, 10, 28), -1, at(2024, 10, 27),
         at(2024, 10, 27, 23, 59, 59)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        filter->setDateMode(row.mode);
        filter->setStartDate(row.start);
        filter->setEndDate(row.start.addSecs(3600));
        changes = 0;
        filter->movePeriod(row.step);
        EXPECT_EQ(filter->startDate(), row.wantedStart);
        EXPECT_EQ(filter->endDate(), row.wantedEnd);
        EXPECT_GE(changes, 3);
        EXPECT_EQ(preferences().recordsStartDate(), row.wantedStart);
        EXPECT_EQ(preferences().recordsEndDate(), row.wantedEnd);
    }
}

TEST_F(RecordsFilterModelTest, currentAndCustomPeriodsStayButStillAnnounce) {
    for (CustomDateInterval mode : {CustomDateInterval::thisMonth, CustomDateInterval::custom}) {
        filter->setDateMode(mode);
        filter->setStartDate(at(2024, 3, 1));
        filter->setEndDate(at(2024, 3, 31, 23, 59, 59));
        changes = 0;
        filter->nextPeriod();
        EXPECT_EQ(filter->startDate(), at(2024, 3, 1));
        EXPECT_EQ(filter->endDate(), at(2024, 4, 1)) << "rounded to the minute";
        EXPECT_EQ(changes, 2);
    }
}

TEST_F(RecordsFilterModelTest, aCustomRangeIsRestoredAtTheStartRoundedToTheMinute) {
    preferences().setRecordsStartDate(at(2024, 3, 4, 10, 15, 29));
    preferences().setRecordsEndDate(at(2024, 3, 8, 10, 15, 30));
    auto custom = restarted(CustomDateInterval::custom);
    EXPECT_EQ(custom->dateMode(), CustomDateInterval::custom);
    EXPECT_EQ(custom->startDate(), at(2024, 3, 4, 10, 15));
    EXPECT_EQ(custom->endDate(), at(2024, 3, 8, 10, 16));
    EXPECT_EQ(custom->periodTitle(), QStringLiteral("03/04/24 - 03/08/24"));

    preferences().setRecordsStartDate(std::nullopt);
    preferences().setRecordsEndDate(std::nullopt);
    Clock::setNowForTesting(at(2024, 3, 20, 12, 0, 45));
    custom = restarted(CustomDateInterval::custom);
    EXPECT_EQ(custom->startDate(), at(2024, 3, 20, 12, 1)) << "now, rounded";
    EXPECT_EQ(custom->endDate(), at(2024, 3, 20, 12, 1));

    // Any other kind starts at the current period, whatever was stored.
    auto month = restarted(CustomDateInterval::month);
    EXPECT_EQ(month->startDate(), at(2024, 3, 1));
    preferences().setRecordsDateInterval(12);
    EXPECT_EQ(RecordsFilterModel(*model, members, preferences()).dateMode(), CustomDateInterval::month);
}

TEST_F(RecordsFilterModelTest, theActiveFilterCountCountsEachKindOfSelectionOnce) {
    signIn(TeamMember::Role::admin);
    const struct {
        const char* sentence;
        std::function<void(RecordsFilterModel&, LocalPreferences&)> select;
        int count;
    } cases[] = {
        {"nothing selected", [](auto&, auto&) {}, 0},
        {"an empty task list and an empty note search",
         [](auto& f, auto&) {
             f.setSelectedTaskIDs(QStringList());
             f.setNotesSearchTerm(QString());
         },
         0},
        {"tasks and a note search",
         [](auto& f, auto&) {
             f.setSelectedTaskIDs(QStringList{QStringLiteral("t")});
             f.setNotesSearchTerm(QStringLiteral("x"));
         },
         2},
        {"billable and a billing state count once",
         [](auto& f, auto&) {
             f.setBillable(true);
             f.setBillingState(TaskRecordBillingState::paid);
         },
         1},
        {"only unbillable", [](auto& f, auto&) { f.setBillable(false); }, 1},
        {"a chosen member", [](auto& f, auto&) { f.setChosenMember(teamMember(QStringLiteral("m-2"))); }, 1},
        {"the assigned view with a signed-in member",
         [](auto&, auto& p) { p.setAdminViewMode(AdminViewMode::assigned); }, 2},
        {"the projects search does not count",
         [](auto& f, auto&) { f.setProjectsSearchTerm(QStringLiteral("a")); }, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        filter->reset();
        row.select(*filter, preferences());
        EXPECT_EQ(filter->activeFilterCount(), row.count);
    }
}

TEST_F(RecordsFilterModelTest, theMembersCoveredAreTheShownOneOrTheWholeTeam) {
    EXPECT_TRUE(filter->selectedMembers().isEmpty()) << "no team";
    const TeamMember me = teamMember(QStringLiteral("m-1"), true);
    const TeamMember other = teamMember(QStringLiteral("m-2"));
    members.setMembers({me, other});
    EXPECT_EQ(filter->selectedMembers(), (QList<TeamMember>{me, other}));
    filter->setChosenMember(other);
    EXPECT_EQ(filter->selectedMembers(), QList<TeamMember>{other});

    // The assigned view shows the signed-in member, whoever was chosen.
    signIn(TeamMember::Role::admin);
    preferences().setAdminViewMode(AdminViewMode::assigned);
    ASSERT_TRUE(filter->selectedMember());
    EXPECT_EQ(filter->selectedMember()->id(), QStringLiteral("m-1"));
    EXPECT_EQ(filter->filter().selectedMember->id(), QStringLiteral("m-1"));
}

TEST_F(RecordsFilterModelTest, resetClearsTheSelectionsWithEightAnnouncementsAndKeepsThePeriod) {
    filter->setDateMode(CustomDateInterval::week);
    filter->updateDateRange();
    const QDateTime start = filter->startDate();
    filter->setSelectedTaskIDs(QStringList{QStringLiteral("t")});
    filter->setNotesSearchTerm(QStringLiteral("x"));
    filter->setBillable(true);
    filter->setBillingState(TaskRecordBillingState::billed);
    filter->setChosenMember(teamMember(QStringLiteral("m-2")));
    filter->setProjectsSearchTerm(QStringLiteral("p"));
    preferences().setAdminViewMode(AdminViewMode::assigned);
    changes = 0;

    filter->reset();

    EXPECT_EQ(changes, 8);
    EXPECT_FALSE(filter->selectedTaskIDs());
    EXPECT_FALSE(filter->notesSearchTerm());
    EXPECT_FALSE(filter->billable());
    EXPECT_FALSE(filter->billingState());
    EXPECT_FALSE(filter->chosenMember());
    EXPECT_TRUE(filter->projectsSearchTerm().isEmpty());
    EXPECT_EQ(preferences().adminViewMode(), AdminViewMode::all);
    EXPECT_EQ(filter->activeFilterCount(), 0);
    EXPECT_EQ(filter->dateMode(), CustomDateInterval::week);
    EXPECT_EQ(filter->startDate(), start);
}

TEST_F(RecordsFilterModelTest, theHourlyRefreshMovesOnlyACurrentPeriodWithTheClock) {
    EXPECT_EQ(filter->refreshTimer().interval(), 3'600'000);
    EXPECT_TRUE(filter->refreshTimer().isActive());
    EXPECT_FALSE(filter->refreshTimer().isSingleShot());
    filter->refreshTimer().setInterval(1);

    const struct {
        CustomDateInterval mode;
        QDateTime wantedStart;
    } cases[] = {
        {CustomDateInterval::thisMonth, at(2024, 4, 1)},
        {CustomDateInterval::thisWeek, at(2024, 3, 31)},
        {CustomDateInterval::month, at(2024, 3, 1)},
        {CustomDateInterval::custom, at(2024, 3, 1)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(int(row.mode));
        Clock::setNowForTesting(at(2024, 3, 31, 23, 30));
        filter->setDateMode(row.mode);
        filter->setStartDate(at(2024, 3, 1));
        filter->setEndDate(at(2024, 3, 31, 23, 59, 59));
        Clock::setNowForTesting(at(2024, 4, 1, 0, 30));
        changes = 0;
        TestSupport::spinFor(20);
        EXPECT_EQ(filter->startDate(), row.wantedStart);
        if (row.wantedStart == at(2024, 3, 1)) {
            EXPECT_EQ(changes, 0);
        }
    }
}

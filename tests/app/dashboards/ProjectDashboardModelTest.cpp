#include "DashboardFixture.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/dashboards/DashboardComputation.h"
#include "app/Classes/dashboards/ProjectDashboardModel.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <cmath>

namespace {

class ProjectDashboardModelTest : public DashboardFixture {
protected:
    void SetUp() override {
        DashboardFixture::SetUp();
        web = project(QStringLiteral("Web"));
        web->setValue(QStringLiteral("color"), 0x336699);
        design = task(QStringLiteral("Design"), web);
        build = task(QStringLiteral("Build"), web);
    }

    std::unique_ptr<ProjectDashboardModel> open(bool showRevenue = false) {
        save();
        auto made = std::make_unique<ProjectDashboardModel>(*model, *web, showRevenue);
        watch(*made);
        return made;
    }

    Project* web = nullptr;
    TimedTask* design = nullptr;
    TimedTask* build = nullptr;
};

TEST_F(ProjectDashboardModelTest, TheEmptyRecordShowsNoPlanNoDatesAndAnEmptyChartOfNow) {
    const DashboardData empty;
    EXPECT_FALSE(empty.totalShowPercent);
    EXPECT_EQ(empty.totalPercentage, 0);
    EXPECT_FALSE(empty.startDate);
    EXPECT_FALSE(empty.dueDate);
    EXPECT_FALSE(empty.totalChartSubheadline);
    EXPECT_TRUE(empty.totalChart.elements.isEmpty());
    EXPECT_EQ(empty.totalChart.start, Clock::now());
    EXPECT_EQ(empty.totalChart.end, Clock::now());
    EXPECT_EQ(empty.totalChart.groupingMode, DateGroupingMode::day);
    EXPECT_TRUE(empty.previousButtonEnabled);
    EXPECT_FALSE(empty.nextButtonEnabled);
    EXPECT_EQ(empty.progressMonthDirection, 0);
    EXPECT_EQ(empty.color, QColor(Qt::transparent));
    EXPECT_EQ(empty.totalPlannedColor, QColor(Qt::white));
    EXPECT_TRUE(empty.breakdownChartElements.isEmpty() && empty.billingStats.isEmpty() &&
                empty.progressMonthElements.isEmpty());
}

TEST_F(ProjectDashboardModelTest, TheTotalsTheBreakdownAndTheBillingFiguresFollowTheMode) {
    worked(design, 3 * 3600);
    record(build, at(2024, 3, 20, 9), 3600);
    record(build, at(2024, 2, 28, 9), 7200);
    task(QStringLiteral("Idle"), web);
    auto dashboard = open();
    const DashboardData& time = dashboard->data();
    EXPECT_EQ(time.title, QStringLiteral("Web"));
    EXPECT_EQ(time.color, QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(time.todayTotal, hours(1));
    EXPECT_EQ(time.weekTotal, hours(4));
    EXPECT_EQ(time.monthTotal, hours(4));
    EXPECT_EQ(time.totalSpent, QStringLiteral("Spent: ") + hours(6));
    EXPECT_EQ(time.breakdownChartTitle, QStringLiteral("Time by task"));
    ASSERT_EQ(time.breakdownChartElements.size(), 2) << "a task without time has no part";
    EXPECT_EQ(time.breakdownChartElements[0].text, QStringLiteral("Design"));
    EXPECT_EQ(time.breakdownChartElements[1].value, 3 * 3600);
    ASSERT_EQ(time.billingStats.size(), 4);
    EXPECT_EQ(time.billingStats[0].text, QStringLiteral("Unbilled"));
    EXPECT_EQ(time.billingStats[0].value, 6 * 3600);
    EXPECT_EQ(time.billingStats[1].value, 0) << "the tasks are billable";

    dashboard->setShowRevenue(true);
    settle(*dashboard);
    const DashboardData& money = dashboard->data();
    EXPECT_EQ(money.monthTotal, formatter.internalCurrencyFormatter->string(400).value());
    EXPECT_EQ(money.breakdownChartTitle, QStringLiteral("Revenue by task"));
    EXPECT_EQ(money.totalChartHeadline, QStringLiteral("Revenue over time"));
    EXPECT_EQ(money.billingStats[0].value, 600);
}

TEST_F(ProjectDashboardModelTest, TheTotalsOfARangeAgreeWithTheTasksOwnTotalsOfIt) {
    record(design, at(2024, 3, 20, 8), 1800);
    record(design, at(2024, 3, 20, 11, 30), std::nullopt);
    record(subtask(QStringLiteral("Sketch"), build), at(2024, 3, 20, 9), 3600);
    record(build, at(2024, 3, 19, 23, 59), 600);
    auto* trips = task<MileageTask>(QStringLiteral("Trips"), web);
    trips->setValue(QStringLiteral("kilometerRate"), 0.5);
    auto* trip = createNewEntity<MileageTaskRecord>(*view);
    trip->writeSilently([&] {
        trip->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 7));
        trip->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 7, 40));
        trip->setValue(QStringLiteral("traveledDistance"), 30000.0);
    });
    trip->setToOne(QStringLiteral("relatedTask"), trips);
    for (bool revenue : {false, true}) {
        const DataFilter today{QString(),
                               AdminViewMode::all,
                               ProjectState::all,
                               TaskType::all,
                               std::nullopt,
                               false,
                               DateRange{at(2024, 3, 20), at(2024, 3, 20, 23, 59, 59)}};
        double expected = 0;
        for (ATask* each : web->sortedTasks(today))
            expected += revenue ? each->revenue(today) : each->roundedTimeSpent(today);
        auto dashboard = open(revenue);
        EXPECT_EQ(dashboard->data().todayTotal,
                  revenue ? formatter.internalCurrencyFormatter->string(expected).value()
                          : hours(expected / 3600))
            << (revenue ? "revenue" : "time");
    }
}

TEST_F(ProjectDashboardModelTest, TheFooterComparesSpentPlanAndRemainderInThatOrder) {
    struct Case {
        const char* sentence;
        double plannedHours;
        double spentHours;
        bool shown;
        double percentage;
        QString footer;
    };
    const QList<Case> cases = {
        {"no plan shows no bar and keeps the full share", 0, 4, false, 1.0, QString()},
        {"half spent leaves the other half", 10, 5, true, 0.5,
         QStringLiteral("%1 of %2 spent, %3 left").arg(hours(5), hours(10), hours(5))},
        {"spending exactly the plan is not exceeding it", 10, 10, true, 1.0,
         QStringLiteral("%1 of %2 spent, %3 left").arg(hours(10), hours(10), hours(0))},
        {"the excess is told as a positive figure", 10, 12, true, 1.2,
         QStringLiteral("%1 of %2 spent, %3 over the plan").arg(hours(12), hours(10), hours(2))},
    };
    for (const Case& c : cases) {
        web = project(QLatin1String(c.sentence));
        web->setValue(QStringLiteral("plannedDuration"), c.plannedHours * 3600);
        worked(task(QStringLiteral("Design"), web), qint64(c.spentHours * 3600));
        auto dashboard = open();
        const DashboardData& data = dashboard->data();
        EXPECT_EQ(data.totalShowPercent, c.shown) << c.sentence;
        EXPECT_NEAR(data.totalPercentage, c.percentage, 1e-9) << c.sentence;
        EXPECT_EQ(data.totalFooter, c.footer) << c.sentence;
        EXPECT_EQ(data.totalHeader, QStringLiteral("Total time")) << c.sentence;
        EXPECT_EQ(data.totalPlanned.isEmpty(), !c.shown) << c.sentence;
    }
}

TEST_F(ProjectDashboardModelTest, TheTimeViewShowsTheBudgetAndWhatIsLeftOfIt) {
    const struct {
        const char* sentence;
        double budget;
        double spentHours;
        bool showRevenue;
        std::optional<QString> line;
    } cases[] = {
        {"no budget, no line", 0, 2, false, std::nullopt},
        {"two hours at 100 of 1,000", 1000, 2, false, QStringLiteral("Budget €1,000.00, €800.00 left")},
        {"spent beyond it", 1000, 12, false, QStringLiteral("Budget €1,000.00, €200.00 over it")},
        {"the revenue view has the budget as its plan", 1000, 2, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        web = project(QLatin1String(c.sentence));
        web->setValue(QStringLiteral("plannedBudget"), c.budget);
        worked(task(QStringLiteral("Design"), web), qint64(c.spentHours * 3600));
        auto dashboard = open(c.showRevenue);
        EXPECT_EQ(dashboard->data().budget, c.line);
    }
}

TEST_F(ProjectDashboardModelTest, TheChartGroupsBySpanAndSumsRunningTotals) {
    struct Case {
        const char* sentence;
        QDate first;
        int calendarDays;
        DateGroupingMode mode;
        bool subheadline;
    };
    const QList<Case> cases = {
        {"32 calendar days are shown by day", QDate(2024, 1, 3), 32, DateGroupingMode::day, false},
        {"33 calendar days are shown by week", QDate(2024, 1, 3), 33, DateGroupingMode::week, false},
        {"94 calendar days are still shown by week", QDate(2023, 11, 1), 94, DateGroupingMode::week, true},
        {"95 calendar days are shown by month", QDate(2023, 11, 1), 95, DateGroupingMode::month, true},
    };
    for (const Case& c : cases) {
        web = project(QLatin1String(c.sentence));
        web->setValue(QStringLiteral("color"), 0x336699);
        web->setValue(QStringLiteral("completedDate"), at(2024, 3, 20, 11));
        design = task(QStringLiteral("Design"), web);
        const QDate last = c.first.addDays(c.calendarDays - 1);
        record(design, QDateTime(c.first, QTime(10, 0)), 3600);
        record(design, QDateTime(last, QTime(22, 30)), 7200);
        auto dashboard = open();
        const DashboardData::ChartModel& chart = dashboard->data().totalChart;
        EXPECT_EQ(chart.groupingMode, c.mode) << c.sentence;
        EXPECT_EQ(chart.start, QDateTime(c.first, QTime(0, 0))) << c.sentence;
        EXPECT_EQ(chart.end, QDateTime(last, QTime(23, 59, 59))) << c.sentence;
        ASSERT_EQ(chart.elements.size(), 2) << c.sentence;
        EXPECT_EQ(chart.elements[0].value, 3600) << c.sentence;
        EXPECT_EQ(chart.elements[1].value, 3 * 3600) << c.sentence << ": a running total";
        EXPECT_EQ(chart.elements[1].date, QDateTime(last, QTime(12, 0))) << c.sentence;
        EXPECT_EQ(chart.elements[0].color, QColor(0x33, 0x66, 0x99)) << c.sentence;
        EXPECT_EQ(dashboard->data().totalChartSubheadline.has_value(), c.subheadline) << c.sentence;
    }
}

TEST_F(ProjectDashboardModelTest, RecordsNearMidnightCountOnTheirOwnDayAcrossClockChangesAndLeapDays) {
    const TestSupport::TimeZoneGuard zone("Europe/Berlin");
    struct Case {
        const char* sentence;
        QDate day;
    };
    const QList<Case> cases = {
        {"the clocks go forward", QDate(2024, 3, 31)},
        {"the clocks go back", QDate(2024, 10, 27)},
        {"29 February", QDate(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        web = project(QLatin1String(c.sentence));
        web->setValue(QStringLiteral("completedDate"), QDateTime(c.day, QTime(12, 0)));
        design = task(QStringLiteral("Design"), web);
        record(design, QDateTime(c.day.addDays(-1), QTime(23, 59)), 60);
        record(design, QDateTime(c.day, QTime(0, 0)), 120);
        record(design, QDateTime(c.day, QTime(23, 59)), 240);
        record(design, QDateTime(c.day.addDays(1), QTime(0, 0)), 480);
        auto dashboard = open();
        const DashboardData::ChartModel& chart = dashboard->data().totalChart;
        ASSERT_EQ(chart.groupingMode, DateGroupingMode::day) << c.sentence;
        ASSERT_EQ(chart.elements.size(), 3) << c.sentence;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(chart.elements[i].date, QDateTime(c.day.addDays(i - 1), QTime(12, 0))) << c.sentence;
        EXPECT_EQ(chart.elements[0].value, 60) << c.sentence;
        EXPECT_EQ(chart.elements[1].value, 60 + 120 + 240) << c.sentence;
        EXPECT_EQ(chart.elements[2].value, 60 + 120 + 240 + 480) << c.sentence;
    }
}

TEST_F(ProjectDashboardModelTest,
       AWeekPointIsDatedByItsFirstRecordInTaskOrderAndWeeksKeepTheirWeekBasedYear) {
    web->setValue(QStringLiteral("startDate"), at(2023, 12, 20));
    // Tuesday, then Monday of one week, from two tasks.
    record(design, at(2024, 1, 9, 9), 3600);
    record(build, at(2024, 1, 8, 9), 3600);
    // Sunday 31 December 2023 and Monday 1 January 2024 share a week.
    record(build, at(2023, 12, 31, 9), 3600);
    record(design, at(2024, 1, 1, 9), 3600);
    auto dashboard = open();
    const DashboardData::ChartModel& chart = dashboard->data().totalChart;
    ASSERT_EQ(chart.groupingMode, DateGroupingMode::week);
    ASSERT_EQ(chart.elements.size(), 2);
    EXPECT_EQ(chart.elements[0].date, at(2024, 1, 1, 12)) << "the task order decides, not the time";
    EXPECT_EQ(chart.elements[0].value, 2 * 3600) << "the week around New Year is one point";
    EXPECT_EQ(chart.elements[1].date, at(2024, 1, 9, 12));
    EXPECT_EQ(chart.elements[1].value, 4 * 3600);
}

TEST_F(ProjectDashboardModelTest, ThePlannedLineRisesByTheDailyRateAndStaysFiniteOverOneDay) {
    web->setValue(QStringLiteral("plannedDuration"), 30 * 3600.0);
    web->setValue(QStringLiteral("startDate"), at(2024, 3, 1));
    web->setValue(QStringLiteral("dueDate"), at(2024, 3, 31));
    worked(design, 3600);
    auto dashboard = open();
    QList<ChartElement> elements = dashboard->data().totalChart.elements;
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements[1].value, 3600) << "one day's share of 30 hours over 30 days";
    EXPECT_EQ(elements[2].value, 30 * 3600);
    EXPECT_EQ(elements[1].sortIndex, elements[0].sortIndex - 1) << "a line of its own";
    EXPECT_EQ(dashboard->data().totalPlannedColor, NamedColors::named(QStringLiteral("titleColor"), 0.5));

    web->setValue(QStringLiteral("startDate"), QVariant());
    web->setValue(QStringLiteral("dueDate"), QVariant());
    web->setValue(QStringLiteral("completedDate"), at(2024, 3, 19));
    dashboard = open();
    elements = dashboard->data().totalChart.elements;
    ASSERT_EQ(elements.size(), 3) << "start and end on one day";
    EXPECT_TRUE(std::isfinite(elements[1].value) && std::isfinite(elements[2].value));
    EXPECT_EQ(elements[2].value, 30 * 3600);
}

TEST_F(ProjectDashboardModelTest, ABudgetPeriodComparesItsSpendingWithTheBudgetInStateColours) {
    const DashboardPalette palette = DashboardPalette::current();
    struct Case {
        const char* sentence;
        double spentHours;
        QString right;
        QString left;
        QColor color;
    };
    const QList<Case> cases = {
        {"over the budget", 12, QLatin1Char('+') + hours(2), QStringLiteral("120%"), palette.stateWarning},
        {"under the budget", 8, hours(-2), QStringLiteral("80%"), palette.stateNeutral},
        {"exactly the budget", 10, hours(0), QStringLiteral("100%"), palette.stateAllFine},
    };
    for (const Case& c : cases) {
        web = project(QLatin1String(c.sentence));
        web->setValue(QStringLiteral("recurringPeriod"), 201);
        web->setValue(QStringLiteral("plannedDuration"), 10 * 3600.0);
        worked(task(QStringLiteral("Design"), web), qint64(c.spentHours * 3600));
        auto dashboard = open();
        const DashboardData& data = dashboard->data();
        ASSERT_EQ(data.progressMonthElements.size(), 3) << c.sentence;
        const DashboardView::ProgressMonthElementData& current = data.progressMonthElements.last();
        EXPECT_EQ(current.rightText, c.right) << c.sentence;
        EXPECT_EQ(current.leftText, c.left) << c.sentence;
        EXPECT_EQ(current.rightColor, c.color) << c.sentence;
        EXPECT_EQ(current.centerText, QStringLiteral("CW 12")) << c.sentence;
        EXPECT_EQ(data.progressMonthElements.first().centerText, QStringLiteral("CW 10")) << c.sentence;
        EXPECT_EQ(data.progressMonthTitle, QStringLiteral("Budget of %1 per week").arg(hours(10)))
            << c.sentence;
        EXPECT_EQ(data.totalPlanned, QStringLiteral("Planned: %1 / week").arg(hours(10))) << c.sentence;
        EXPECT_TRUE(data.totalHeader.startsWith(QStringLiteral("Total time "))) << c.sentence;
    }
}

TEST_F(ProjectDashboardModelTest, PagingShiftsTheMonthsClampsAtThePresentAndKeepsTheOtherFigures) {
    record(design, at(2024, 1, 15, 9), 3600);
    record(design, at(2023, 12, 15, 9), 3 * 3600);
    auto dashboard = open();
    auto labels = [&] {
        QStringList list;
        for (const auto& element : dashboard->data().progressMonthElements)
            list.append(element.centerText + QLatin1Char(' ') + element.leftText);
        return list;
    };
    EXPECT_EQ(labels(), (QStringList{"Jan 24 25%", "Feb 24 0%", "Mar 24 0%"}));
    EXPECT_FALSE(dashboard->data().nextButtonEnabled);
    const QString spent = dashboard->data().totalSpent;

    dashboard->setProgressMonthState(2);
    settle(*dashboard);
    EXPECT_EQ(labels(), (QStringList{"Nov 23 0%", "Dec 23 75%", "Jan 24 25%"}));
    EXPECT_TRUE(dashboard->data().nextButtonEnabled);
    EXPECT_EQ(dashboard->data().progressMonthDirection, -1);
    EXPECT_EQ(dashboard->data().totalSpent, spent);

    dashboard->setProgressMonthState(-3);
    EXPECT_EQ(dashboard->progressMonthState(), 0);
    settle(*dashboard);
    EXPECT_EQ(dashboard->data().progressMonthDirection, 1) << "toward the present";
    dashboard->setProgressMonthState(-1);
    settle(*dashboard);
    EXPECT_EQ(dashboard->data().progressMonthDirection, -1)
        << "a step that stays at 0 counts as into the past";
    EXPECT_FALSE(dashboard->data().nextButtonEnabled);
}

TEST_F(ProjectDashboardModelTest, APeriodOutsideTheProjectsDatesIsFaded) {
    web->setValue(QStringLiteral("startDate"), at(2024, 2, 10));
    web->setValue(QStringLiteral("dueDate"), at(2024, 2, 20));
    record(design, at(2024, 3, 1, 9), 3600);
    auto dashboard = open();
    QList<bool> enabled;
    for (const auto& element : dashboard->data().progressMonthElements)
        enabled.append(element.enabled);
    EXPECT_EQ(enabled, (QList<bool>{false, true, false}))
        << "January is before the start without time; March is after the due date with time";
}

TEST_F(ProjectDashboardModelTest, APagingStepDuringAFullComputationDoesNotBringBackOlderFigures) {
    worked(design, 3600);
    auto dashboard = open();
    dashboard->setShowRevenue(true);
    dashboard->setProgressMonthState(1);
    settle(*dashboard);
    EXPECT_EQ(dashboard->data().monthTotal, formatter.internalCurrencyFormatter->string(100).value());
    EXPECT_TRUE(dashboard->data().nextButtonEnabled);
    EXPECT_EQ(dashboard->data().progressMonthElements.last().centerText, QStringLiteral("Feb 24"));
}

TEST_F(ProjectDashboardModelTest, ADeletedProjectPublishesNothingAndIsAnnounced) {
    worked(design, 3600);
    auto dashboard = open();
    ASSERT_EQ(modelEvents.count(DashboardModelProtocol::Event::dataChanged), 2)
        << "the title, then the figures";
    const DashboardData shown = dashboard->data();
    deleteEntity(*view, web);
    save();
    modelEvents.clear();
    dashboard->setShowRevenue(true);
    settle(*dashboard);
    EXPECT_EQ(modelEvents,
              QList<DashboardModelProtocol::Event>{DashboardModelProtocol::Event::entityDeleted});
    EXPECT_EQ(dashboard->data().monthTotal, shown.monthTotal);
    EXPECT_EQ(dashboard->data().title, QStringLiteral("Web"));
}

// Neither a store that runs no task nor a project without an identifier says anything
// about whether the project still exists: the dashboard hears of a failure, not a deletion.
TEST_F(ProjectDashboardModelTest, AComputationThatCannotLookForTheProjectIsAFailureNotADeletion) {
    worked(design, 3600);
    save();
    const UserDefaults defaults(dataHome.filePath(QStringLiteral("unloaded.ini")));
    DataModel unloaded(std::make_shared<LocalPreferences>(defaults), std::make_shared<TeamSession>(defaults));
    ASSERT_EQ(unloaded.coreDataCoordinator().viewContext(), nullptr) << "its store never loaded";
    Project* anonymous = project(QStringLiteral("Anonymous"));
    anonymous->setValue(QStringLiteral("uniqueID"), QString());
    save();
    const struct {
        const char* sentence;
        DataModel& model;
        Project& project;
    } cases[] = {
        {"a store that gives the task no context", unloaded, *web},
        {"a project without an identifier", *model, *anonymous},
    };
    using Event = DashboardModelProtocol::Event;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        ProjectDashboardModel dashboard(c.model, c.project, false);
        QList<Event> heard;
        for (Event event : {Event::dataChanged, Event::entityDeleted, Event::computationFailed})
            dashboard.addObserver(
                &receiver, [&heard, event](EventProtocol*, const QVariant&) { heard.append(event); }, event);
        settle(dashboard);
        EXPECT_EQ(heard, QList<Event>{Event::computationFailed});
        dashboard.setShowRevenue(true);
        settle(dashboard);
        EXPECT_EQ(heard, (QList<Event>{Event::computationFailed, Event::computationFailed}))
            << "every computation that cannot run says so, and the model keeps trying";
    }
}

} // namespace

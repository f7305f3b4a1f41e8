#include "StatisticsFixture.h"

#include "app/Classes/charts/ChartGeometry.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"

#include "Plinth/Localization.h"

#include <cmath>

namespace {

using Subtype = NonWorkingRecord::Subtype;
namespace Generator = StatisticsGenerator;

QRgb rgb(const QColor& color) {
    return color.rgb() & 0xFFFFFF;
}

class WorkedHourBarsTest : public StatisticsFixture {};

TEST_F(WorkedHourBarsTest, CategoriesInSortOrderThenAbsencesPerUnit) {
    ProjectCategory* high = category(QStringLiteral("High"));
    ProjectCategory* low = category(QStringLiteral("Low"));
    high->setValue(QStringLiteral("sortIndex"), 2);
    low->setValue(QStringLiteral("sortIndex"), 1);
    high->setValue(QStringLiteral("color"), 0x112233);
    TimedTask* highTask = task(QStringLiteral("A"), project(QStringLiteral("PA"), high));
    TimedTask* lowTask = task(QStringLiteral("B"), project(QStringLiteral("PB"), low));
    TimedTask* loose = task(QStringLiteral("C"), project(QStringLiteral("PC")));
    record(lowTask, at(2024, 3, 18, 9), 3600);
    record(highTask, at(2024, 3, 19, 9), 1800);
    record(highTask, at(2024, 3, 18, 13), 900);
    record(loose, at(2024, 3, 18, 15), 600);
    // Monday to Wednesday for the local user, who works eight hours on each day.
    absence(at(2024, 3, 11), at(2024, 3, 13, 23, 59, 59), Subtype::vacation);
    preferences().setStatisticsRecordGroupingMode(0);

    period(QDate(2024, 3, 11), QDate(2024, 3, 24));
    const auto byDay = run(&Generator::WorkedHourBars::compute);
    QStringList labels;
    for (const ChartElement& element : byDay.elements)
        labels.append(element.label + QLatin1Char('@') + element.date.toString(QStringLiteral("dd")));
    EXPECT_EQ(labels,
              (QStringList{"High@18", "High@19", "Low@18", localized("StatisticsNoCategoryHint") + "@18",
                           "Vacation@11", "Vacation@12", "Vacation@13"}));
    EXPECT_EQ(byDay.total, 3600 + 1800 + 900 + 600) << "absences are not in the total";
    EXPECT_EQ(byDay.elements[0].value, 900);
    EXPECT_EQ(rgb(byDay.elements[0].color), 0x112233u);
    EXPECT_EQ(rgb(byDay.elements[3].color), 0xF58C6Eu);
    EXPECT_EQ(byDay.elements[0].totalValue, 3600 + 900 + 600) << "the unit's total over every group";
    EXPECT_EQ(byDay.elements[4].value, 28800);
    EXPECT_EQ(byDay.elements[4].sortIndex, -696969);
    EXPECT_EQ(rgb(byDay.elements[4].color), 0xFFB400u);

    period(QDate(2024, 2, 1), QDate(2024, 3, 31));
    const auto byWeek = run(&Generator::WorkedHourBars::compute);
    ASSERT_EQ(byWeek.elements.size(), 4);
    EXPECT_EQ(byWeek.elements[0].value, 2700) << "both records of the week in one bar";
    EXPECT_EQ(byWeek.elements[0].date, at(2024, 3, 18, 13)) << "the date of the first record listed";
    EXPECT_EQ(byWeek.elements[3].value, 3 * 28800.0);

    preferences().setShowRevenue(true);
    const auto revenue = run(&Generator::WorkedHourBars::compute);
    ASSERT_EQ(revenue.elements.size(), 3) << "no absences in revenue mode";
    EXPECT_DOUBLE_EQ(revenue.total, 100.0 * (6900.0 / 3600));
}

// By task, a sub-task's time is drawn in its parent task's colour; by sub-task in its own.
TEST_F(WorkedHourBarsTest, TaskGroupingsTakeTheShadesOfTheirTasks) {
    Project* work = project(QStringLiteral("Work"));
    work->setValue(QStringLiteral("color"), 0x4465F9);
    TimedTask* parent = task(QStringLiteral("Parent"), work);
    task(QStringLiteral("Other"), work);
    TimedSubTask* child = subtask(QStringLiteral("Child"), parent);
    subtask(QStringLiteral("Sibling"), parent);
    record(child, at(2024, 3, 18, 9), 3600);
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));

    struct Case {
        int grouping;
        ATask* shown;
    };
    for (const Case& row : {Case{2, parent}, Case{3, child}}) {
        SCOPED_TRACE(row.grouping);
        preferences().setStatisticsRecordGroupingMode(row.grouping);
        const RGBColor expected = row.shown->displayColor();
        const QColor shade =
            QColor::fromRgbF(float(expected.red), float(expected.green), float(expected.blue));
        const auto bars = run(&Generator::WorkedHourBars::compute);
        ASSERT_EQ(bars.elements.size(), 1);
        EXPECT_EQ(bars.elements[0].color.rgb(), shade.rgb());
        const auto legend =
            run([](const StatsRun& statsRun) { return Generator::Legend::compute(statsRun, true, false); });
        ASSERT_EQ(legend.elements.size(), 1);
        EXPECT_EQ(legend.elements[0].color.rgb(), shade.rgb());
    }
}

// The task chooser ticks a task's project and category with it: those marks narrow nothing,
// and the chart counts the ticked task alone; a project ticked alone counts all of it.
TEST_F(WorkedHourBarsTest, ATickedTaskCountsAloneAndAProjectTickedAloneCountsAllOfIt) {
    ProjectCategory* clients = category(QStringLiteral("Clients"));
    Project* web = project(QStringLiteral("Web"), clients);
    TimedTask* layout = task(QStringLiteral("Layout"), web);
    TimedTask* code = task(QStringLiteral("Code"), web);
    record(layout, at(2024, 3, 18, 9), 3600);
    record(code, at(2024, 3, 18, 11), 1800);
    preferences().setStatisticsRecordGroupingMode(2);
    const struct {
        const char* sentence;
        QStringList ticked;
        qint64 total;
    } cases[] = {
        {"a task with the chooser's marks", {clients->uniqueID(), web->uniqueID(), layout->uniqueID()}, 3600},
        {"the project alone", {web->uniqueID()}, 3600 + 1800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        filter->setSelectedTaskIDs(c.ticked);
        period(QDate(2024, 3, 1), QDate(2024, 3, 31));
        EXPECT_EQ(run(&Generator::WorkedHourBars::compute).total, c.total);
    }
}

// An absence that reaches over either end of the period counts its days within it only:
// the chart leaves out a bar dated before the period, and the days beyond the period are
// not the unit's.
TEST_F(WorkedHourBarsTest, AnAbsenceOverTheEdgeOfThePeriodCountsItsDaysWithinIt) {
    const struct {
        const char* sentence;
        QDateTime start;
        QDateTime end;
        QDate from;
        QDate to;
        QDateTime shownOn;
    } cases[] = {
        {"begun before the period", at(2024, 2, 26), at(2024, 3, 1, 23, 59, 59), QDate(2024, 3, 1),
         QDate(2024, 5, 31), at(2024, 3, 1)},
        {"running on after the period", at(2024, 3, 20), at(2024, 3, 22, 23, 59, 59), QDate(2024, 2, 1),
         QDate(2024, 3, 20), at(2024, 3, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        NonWorkingRecord* vacation = absence(c.start, c.end, Subtype::vacation);
        period(c.from, c.to);
        ASSERT_EQ(statistics->dateGroupingMode(), DateGroupingMode::week);
        const auto bars = run(&Generator::WorkedHourBars::compute);
        ASSERT_EQ(bars.elements.size(), 1);
        const ChartElement& bar = bars.elements[0];
        EXPECT_EQ(bar.value, 28800) << "the one working day of the absence in the period";
        EXPECT_EQ(bar.totalValue, 28800);
        EXPECT_EQ(bar.date, c.shownOn);
        EXPECT_TRUE(ChartGeometry::elementIndex(bar.date, filter->startDate(), filter->endDate(),
                                                DateGroupingMode::week))
            << "the chart draws the bar";
        view->deleteObject(vacation);
    }
}

class TextChartsTest : public StatisticsFixture {};

TEST_F(TextChartsTest, FiguresAndAbsencePlaceholders) {
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    work->setValue(QStringLiteral("billable"), true);
    TimedTask* unbilled = task(QStringLiteral("Internal"), project(QStringLiteral("Q")));
    unbilled->setValue(QStringLiteral("billable"), false);
    // Ten hours on four days: 9,000 s a worked day; one record after today.
    record(work, at(2024, 3, 4, 9), 3 * 3600);
    record(work, at(2024, 3, 5, 9), 3 * 3600);
    record(unbilled, at(2024, 3, 6, 9), 2 * 3600);
    record(work, at(2024, 3, 28, 9), 2 * 3600);
    absence(at(2024, 3, 8), at(2024, 3, 8, 23, 59, 59), Subtype::sick);
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));

    const auto figures = run(&Generator::TextCharts::compute).elements;
    ASSERT_EQ(figures.size(), 9);
    using State = TextChartElementValue::State;
    EXPECT_EQ(figures[0].value, 10 * 3600);
    // Fourteen working days up to today, one of them absent.
    EXPECT_EQ(figures[1].value, 13 * 28800.0);
    EXPECT_EQ(figures[2].label, localized("TextChartUndertimeLabel"));
    EXPECT_EQ(figures[2].value, 8 * 3600 - 13 * 28800.0) << "the record after today does not count";
    EXPECT_EQ(figures[2].state, State::under);
    EXPECT_NEAR(figures[3].value, 9000, 1e-6);
    EXPECT_EQ(figures[4].value, 2 * 3600);
    EXPECT_EQ(figures[5].format, TextChartElementValue::Format::distance);
    QStringList absences;
    for (qsizetype index = 6; index < figures.size(); ++index)
        absences.append(figures[index].label);
    QStringList expected{NonWorkingRecord::title(Subtype::vacation), NonWorkingRecord::title(Subtype::sick),
                         NonWorkingRecord::title(Subtype::other)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(absences, expected);
    for (qsizetype index = 6; index < figures.size(); ++index)
        EXPECT_EQ(figures[index].value,
                  figures[index].label == NonWorkingRecord::title(Subtype::sick) ? 1 : 0);

    filter->setBillingState(TaskRecordBillingState::billed);
    const auto narrowed = run(&Generator::TextCharts::compute).elements;
    EXPECT_EQ(narrowed[2].label, localized("TextChartOvertimeLabel"));
    EXPECT_EQ(narrowed[2].value, 0);
    EXPECT_EQ(narrowed[2].state, State::disabled);
}

class LegendTest : public StatisticsFixture {};

TEST_F(LegendTest, PieByValueLegendByOutline) {
    Project* work = project(QStringLiteral("Work"), category(QStringLiteral("Office")));
    TimedTask* parent = task(QStringLiteral("Parent"), work);
    TimedTask* other = task(QStringLiteral("Other"), work);
    record(subtask(QStringLiteral("First"), parent), at(2024, 3, 18, 9), 300);
    record(other, at(2024, 3, 18, 10), 900);
    record(subtask(QStringLiteral("Second"), parent), at(2024, 3, 18, 11), 300);
    auto* fixed = createNewEntity<FixedRateTaskRecord>(*view);
    fixed->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 12));
    fixed->setValue(QStringLiteral("userID"), QStringLiteral("ID_LOCAL_USER"));
    fixed->setToOne(QStringLiteral("relatedTask"), task<FixedRateTask>(QStringLiteral("Fixed"), work));
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));

    preferences().setStatisticsRecordGroupingMode(3);
    const auto pie =
        run([](const StatsRun& statsRun) { return Generator::Legend::compute(statsRun, true, false); });
    QList<double> values;
    for (const auto& element : pie.elements)
        values.append(element.value);
    EXPECT_EQ(values, (QList<double>{900, 300, 300})) << "stable by value, no fixed-rate record in time mode";
    EXPECT_TRUE(pie.elements[1].label.endsWith(QStringLiteral("First")));

    preferences().setStatisticsRecordGroupingMode(2);
    const auto legend =
        run([](const StatsRun& statsRun) { return Generator::Legend::compute(statsRun, false, true); });
    ASSERT_EQ(legend.elements.size(), 3);
    EXPECT_TRUE(legend.elements[0].isTitle);
    EXPECT_EQ(legend.elements[0].label, QStringLiteral("Work"));
    EXPECT_EQ(legend.elements[0].value, 1500) << "a title sums its members";
    EXPECT_EQ(legend.elements[1].label, parent->displayName());
    EXPECT_EQ(legend.elements[1].value, 600) << "both sub-tasks in their parent's row";
    EXPECT_EQ(legend.elements[1].headline, QStringLiteral("Office: Work"));

    preferences().setStatisticsRecordGroupingMode(0);
    const auto categories =
        run([](const StatsRun& statsRun) { return Generator::Legend::compute(statsRun, false, true); });
    ASSERT_EQ(categories.elements.size(), 1) << "no titles by category";
}

class WorkloadTest : public StatisticsFixture {};

TEST_F(WorkloadTest, DaysWithAndWithoutRecords) {
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    record(work, at(2024, 3, 11, 9), 5400);
    record(work, at(2024, 3, 11, 14), 2700);
    record(work, at(2024, 3, 16, 9), 600);
    absence(at(2024, 3, 13), at(2024, 3, 13, 23, 59, 59), Subtype::vacation);
    period(QDate(2024, 3, 11), QDate(2024, 3, 24));

    const auto workload = run(&Generator::Workload::compute);
    ASSERT_EQ(workload.elements.size(), 14);
    const DotChartElement& monday = workload.elements[0];
    EXPECT_EQ(monday.value, 8100);
    EXPECT_EQ(monday.label, localized("ChartWorkloadToolTipLabel") + QStringLiteral(": 02:15"));
    EXPECT_EQ(monday.optimalValue, 28800);
    EXPECT_EQ(monday.headline, localized("ChartWorkloadToolTipHeadline") + QStringLiteral(": 08:00"));
    EXPECT_EQ(workload.elements[1].value, 0);
    EXPECT_EQ(workload.elements[1].label,
              localized("ChartWorkloadToolTipHeadline") + QStringLiteral(": 08:00"));

    const DotChartElement& vacation = workload.elements[2];
    EXPECT_EQ(vacation.value, 0.0001);
    EXPECT_EQ(vacation.optimalValue, 0.0001);
    EXPECT_EQ(vacation.label, NonWorkingRecord::title(Subtype::vacation));
    ASSERT_TRUE(vacation.colorOverride);
    EXPECT_EQ(rgb(*vacation.colorOverride), 0xFFB400u);
    EXPECT_EQ(workload.elements[5].optimalValue, 0) << "a Saturday with a record";
    EXPECT_EQ(workload.total, 8100 + 600);
    // Monday, the Saturday, and the days begun before now without records: Tuesday,
    // the vacation day, Thursday, Friday, Sunday, Monday, Tuesday and today.
    EXPECT_NEAR(workload.optimalTotal, 28800 + 0 + 28800 + 0.0001 + 28800 * 2 + 0 + 28800 * 3, 1e-6);
}

class BreaksTest : public StatisticsFixture {};

TEST_F(BreaksTest, GapsBetweenOneAndThreeHours) {
    struct Case {
        const char* sentence;
        qint64 gap;
        bool isBreak;
    };
    const QList<Case> cases{
        {"60 s is no break", 60, false},         {"61 s is one", 61, true},
        {"10,799 s is one", 10799, true},        {"10,800 s is no break", 10800, false},
        {"an overlap is no break", -300, false},
    };
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    QList<ATaskRecord*> made;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.sentence);
        for (ATaskRecord* each : made)
            view->deleteObject(each);
        made = {record(work, at(2024, 3, 18, 9), 3600),
                record(work, at(2024, 3, 18, 10).addSecs(row.gap), 3600)};
        const auto breaks = run(&Generator::MyBreakBars::compute);
        ASSERT_EQ(breaks.elements.size(), row.isBreak ? 1 : 0);
        EXPECT_EQ(breaks.total, row.isBreak ? row.gap : 0);
    }
}

TEST_F(BreaksTest, OtherUsersDoNotSplitABreakAndTheLongestIsOpaque) {
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    record(work, at(2024, 3, 18, 9), 7200);
    record(work, at(2024, 3, 18, 10, 30), 3600, QStringLiteral("someone"));
    record(work, at(2024, 3, 18, 12), 3600);
    record(work, at(2024, 3, 19, 9), 3600);
    record(work, at(2024, 3, 19, 10, 30), 3600);
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));

    const auto breaks = run(&Generator::MyBreakBars::compute);
    ASSERT_EQ(breaks.elements.size(), 2);
    EXPECT_EQ(breaks.elements[0].value, 3600);
    EXPECT_EQ(breaks.elements[0].counter, 1);
    EXPECT_EQ(breaks.elements[0].label, QStringLiteral("01:00 (1)"));
    EXPECT_NEAR(breaks.elements[0].color.alphaF(), 1.0, 0.01);
    EXPECT_NEAR(breaks.elements[1].color.alphaF(), 0.7, 0.01);
    EXPECT_EQ(breaks.total, 5400);
}

class HeatMapTest : public StatisticsFixture {};

TEST_F(HeatMapTest, RecordsSpreadOverTheirHours) {
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    record(work, at(2024, 3, 18, 9, 15), 9000);
    record(work, at(2024, 3, 18, 14), 900)->setValue(QStringLiteral("note"), QStringLiteral("too short"));
    record(work, at(2024, 3, 18, 16), 3600, QStringLiteral("someone"));
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));

    auto hours = run(&Generator::WorkedHoursHeatMap::compute).elements;
    ASSERT_EQ(hours.size(), 24);
    for (int hour = 0; hour < 24; ++hour) {
        const double expected = hour == 9 || hour == 11 ? 1350 : hour == 10 ? 1800 : 0;
        EXPECT_NEAR(hours[hour].value, expected, 1e-6) << hour;
    }
    EXPECT_EQ(hours[0].date, at(2024, 3, 20));
    EXPECT_EQ(hours[23].date, at(2024, 4, 12));

    // Over midnight: 0.5 at 23, 1 at 0 and 0.25 at 1, beside the weights above.
    record(work, at(2024, 3, 19, 23, 30), 6300);
    hours = run(&Generator::WorkedHoursHeatMap::compute).elements;
    EXPECT_NEAR(hours[23].value, 0.5 / 2 * 3600, 1e-6);
    EXPECT_NEAR(hours[0].value, 1.0 / 2 * 3600, 1e-6);
    EXPECT_NEAR(hours[1].value, 0.25 / 2 * 3600, 1e-6);
}

class TeamMemberWorkloadTest : public StatisticsFixture {};

TEST_F(TeamMemberWorkloadTest, WithoutATeamOneRowForTheLocalUser) {
    TimedTask* work = task(QStringLiteral("Work"), project(QStringLiteral("P")));
    record(work, at(2024, 3, 11, 9), 7200);
    record(work, at(2024, 3, 12, 9), 10800);
    record(work, at(2024, 3, 12, 14), 600, QStringLiteral("someone"));
    absence(at(2024, 3, 13), at(2024, 3, 13, 23, 59, 59), Subtype::vacation);
    period(QDate(2024, 2, 1), QDate(2024, 3, 31));

    const auto rows = run(&Generator::TeamMemberWorkload::compute).elements;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, QString());
    const auto week = std::find_if(rows[0].data.begin(), rows[0].data.end(),
                                   [](const auto& unit) { return unit.date.date() == QDate(2024, 3, 10); });
    ASSERT_NE(week, rows[0].data.end()) << "weeks start on Sunday in US English";
    EXPECT_EQ(week->actual, 18000) << "only the local user's records";
    EXPECT_EQ(week->expected, 4 * 28800.0);
    ASSERT_TRUE(week->colorOverride);
    EXPECT_EQ(rgb(*week->colorOverride), 0xFFB400u);
    EXPECT_EQ(rows[0].data.first().date, at(2024, 2, 1)) << "the first unit starts with the period";
}

class PlannedTimeTest : public StatisticsFixture {};

TEST_F(PlannedTimeTest, AOneOffPlanSpreadOverTheWorkingDaysLeft) {
    TimedTask* plan = task(QStringLiteral("Plan"), project(QStringLiteral("P")));
    plan->setValue(QStringLiteral("plannedDuration"), 36000.0);
    plan->setValue(QStringLiteral("startDate"), at(2024, 3, 20, 9));
    plan->setValue(QStringLiteral("dueDate"), at(2024, 3, 26, 17));
    preferences().setStatisticsRecordGroupingMode(2);
    // Wednesday to Tuesday: five working days around a weekend.
    period(QDate(2024, 3, 20), QDate(2024, 3, 26));

    const auto planned = run(&Generator::PlannedTime::compute);
    EXPECT_EQ(planned.totalPlanned, 36000);
    EXPECT_EQ(planned.totalAvailable, 108000);
    ASSERT_EQ(planned.elements.size(), 10);
    for (int index = 0; index < 5; ++index) {
        EXPECT_NEAR(planned.elements[index].value, 7200, 1e-6);
        EXPECT_EQ(planned.elements[index].totalValue, 28800);
        EXPECT_EQ(planned.elements[index + 5].value, 21600);
        EXPECT_EQ(planned.elements[index + 5].sortIndex, std::numeric_limits<int>::min());
    }
    EXPECT_EQ(planned.elements[3].date, at(2024, 3, 25, 12)) << "the weekend gets no share";

    period(QDate(2024, 3, 1), QDate(2024, 4, 30));
    const auto weekly = run(&Generator::PlannedTime::compute);
    ASSERT_FALSE(weekly.elements.isEmpty());
    EXPECT_NEAR(weekly.elements[0].value, 7200 * 3, 1e-6) << "Wednesday to Friday in one week";
    EXPECT_EQ(weekly.elements[0].totalValue, 28800) << "the available time of its first day";
}

TEST_F(PlannedTimeTest, ARecurringPlanLessWhatIsSpent) {
    TimedTask* plan = task(QStringLiteral("Weekly"), project(QStringLiteral("P")));
    plan->setValue(QStringLiteral("plannedDuration"), 18000.0);
    plan->setValue(QStringLiteral("recurringPeriod"), 202);
    record(plan, at(2024, 3, 18, 9), 7200);
    preferences().setStatisticsRecordGroupingMode(3);
    period(QDate(2024, 3, 18), QDate(2024, 3, 22));

    const auto planned = run(&Generator::PlannedTime::compute);
    QList<double> shares;
    for (const ChartElement& element : planned.elements) {
        if (element.sortIndex != std::numeric_limits<int>::min())
            shares.append(element.value);
    }
    EXPECT_EQ(shares, (QList<double>{3600, 3600, 3600})) << "Wednesday to Friday, nothing before today";
}

class SubtitleTest : public StatisticsFixture {};

TEST_F(SubtitleTest, WorkingDaysLessAbsenceDays) {
    absence(at(2024, 3, 19), at(2024, 3, 19, 23, 59, 59), Subtype::sick);
    period(QDate(2024, 3, 17), QDate(2024, 3, 23));
    EXPECT_EQ(Generator::Subtitle::compute(*model, statistics->snapshot()), 4);
    period(QDate(2024, 3, 23), QDate(2024, 3, 24));
    EXPECT_EQ(Generator::Subtitle::compute(*model, statistics->snapshot()), 0);
}

} // namespace

#include "DashboardFixture.h"

#include "app/Classes/dashboards/CategoryDashboardModel.h"
#include "app/Classes/dashboards/DashboardFormatter.h"

#include "Plinth/Clock.h"

namespace {

class CategoryDashboardModelTest : public DashboardFixture {
protected:
    void SetUp() override {
        DashboardFixture::SetUp();
        clients = category(QStringLiteral("Clients"));
        clients->setValue(QStringLiteral("color"), 0x224466);
        open = project(QStringLiteral("Open"), clients);
        open->setValue(QStringLiteral("color"), 0x00AA00);
        archived = project(QStringLiteral("Archived"), clients);
        archived->setValue(QStringLiteral("completedDate"), at(2024, 3, 1));
        onOpen = task(QStringLiteral("Support"), open);
        onArchived = task(QStringLiteral("Launch"), archived);
    }

    std::unique_ptr<CategoryDashboardModel> dashboard() {
        save();
        auto made = std::make_unique<CategoryDashboardModel>(*model, *clients, false);
        watch(*made);
        return made;
    }
    static QStringList texts(const QList<DashboardView::BreakdownElement>& elements) {
        QStringList list;
        for (const auto& element : elements)
            list.append(element.text);
        return list;
    }

    ProjectCategory* clients = nullptr;
    Project* open = nullptr;
    Project* archived = nullptr;
    TimedTask* onOpen = nullptr;
    TimedTask* onArchived = nullptr;
};

TEST_F(CategoryDashboardModelTest, TheChartBreakdownAndMonthsCountTheCurrentProjectsTheTotalsCountAll) {
    worked(onOpen, 2 * 3600);
    record(onOpen, at(2024, 2, 14, 9), 2 * 3600);
    worked(onArchived, 3600);
    auto made = dashboard();
    const DashboardData& data = made->data();
    EXPECT_EQ(data.title, QStringLiteral("Clients"));
    EXPECT_EQ(data.weekTotal, hours(3)) << "archived projects count in the totals";
    EXPECT_EQ(data.billingStats[0].value, 5 * 3600) << "and in the billing figures";
    EXPECT_EQ(texts(data.breakdownChartElements), QStringList{"Open"});
    EXPECT_EQ(data.breakdownChartElements[0].color, QColor(0x00, 0xAA, 0x00)) << "a project keeps its colour";
    EXPECT_EQ(data.breakdownChartTitle, QStringLiteral("Time by project"));
    EXPECT_EQ(data.totalSpent, QStringLiteral("Spent: ") + hours(4));
    EXPECT_FALSE(data.totalShowPercent);
    EXPECT_TRUE(data.totalPlanned.isEmpty());
    ASSERT_EQ(data.totalChart.elements.size(), 2);
    EXPECT_EQ(data.totalChart.elements.last().value, 4 * 3600);
    QStringList months;
    for (const auto& element : data.progressMonthElements)
        months.append(element.centerText + QLatin1Char(' ') + element.leftText + QLatin1Char(' ') +
                      element.rightText);
    EXPECT_EQ(months,
              (QStringList{"Jan 24 0% " + hours(0), "Feb 24 50% " + hours(2), "Mar 24 50% " + hours(2)}));

    // As a sync writes it: completing the category here would complete its projects too.
    clients->writeSilently([&] { clients->setValue(QStringLiteral("completedDate"), at(2024, 3, 10)); });
    made = dashboard();
    EXPECT_EQ(texts(made->data().breakdownChartElements), QStringList{"Archived"})
        << "a completed category shows its archived projects";
    EXPECT_EQ(made->data().totalChart.end, at(2024, 3, 18, 23, 59, 59))
        << "without a due date the chart ends with the last record";
    EXPECT_EQ(made->data().progressMonthElements.last().leftText, QStringLiteral("100%"));
}

// The figures summed from the records' stored values agree with the tasks' own totals, in
// time and in revenue: sub-tasks, billing states, tasks that round up and to the nearest
// step, a task that is not billable, and a task with a running record, which answers for
// itself.
TEST_F(CategoryDashboardModelTest, FiguresReadAsValuesAgreeWithTheTasksOwnTotals) {
    TimedSubTask* part = subtask(QStringLiteral("Part"), onOpen);
    onArchived->setValue(QStringLiteral("roundingMinutes"), 15);
    onArchived->setValue(QStringLiteral("roundingMethod"), 2);
    worked(onOpen, 3600)->setValue(QStringLiteral("billingState"), 1);
    record(part, at(2024, 3, 11, 9), 1800)->setValue(QStringLiteral("billingState"), 2);
    record(part, at(2024, 2, 5, 9), 900);
    TimedTask* internal = task(QStringLiteral("Internal"), open);
    internal->setValue(QStringLiteral("billable"), false);
    internal->setValue(QStringLiteral("roundingMinutes"), 7);
    internal->setValue(QStringLiteral("roundingMethod"), 1);
    worked(internal, 2 * 3600);
    TimedTask* running = task(QStringLiteral("Running"), open);
    worked(running, 300)->setValue(QStringLiteral("billingState"), 1);
    record(running, at(2024, 3, 20, 11), std::nullopt);
    worked(onArchived, 600)->setValue(QStringLiteral("billingState"), 1);
    save();
    const DataFilter& all = DataFilter::unfiltered();
    for (bool revenue : {false, true}) {
        SCOPED_TRACE(revenue ? "revenue" : "time");
        auto value = [&](ATask* task) { return revenue ? task->revenue(all) : task->roundedTimeSpent(all); };
        double openValue = 0;
        for (ATask* task : open->sortedTasks(all))
            openValue += value(task);
        double unbilled = 0;
        double billed = 0;
        double paid = 0;
        double unbillable = 0;
        for (Project* in : {open, archived}) {
            for (ATask* task : in->sortedTasks(all)) {
                unbilled += revenue ? task->unbilledRevenue(all) : task->unbilledTime(all);
                billed += revenue ? task->billedRevenue(all) : task->billedTime(all);
                paid += revenue ? task->paidRevenue(all) : task->paidTime(all);
                unbillable += task->billable() ? 0 : value(task);
            }
        }
        ASSERT_GT(billed, 0);
        ASSERT_GT(paid, 0);
        ASSERT_GT(unbillable, 0);

        CategoryDashboardModel made(*model, *clients, revenue);
        watch(made);
        const DashboardData& data = made.data();
        ASSERT_EQ(data.billingStats.size(), 4);
        EXPECT_DOUBLE_EQ(data.billingStats[0].value, unbilled);
        EXPECT_DOUBLE_EQ(data.billingStats[1].value, unbillable);
        EXPECT_DOUBLE_EQ(data.billingStats[2].value, billed);
        EXPECT_DOUBLE_EQ(data.billingStats[3].value, paid);
        ASSERT_EQ(texts(data.breakdownChartElements), QStringList{"Open"});
        EXPECT_DOUBLE_EQ(data.breakdownChartElements[0].value, openValue);
    }
}

// The totals and the month bars sum the records read once for the whole dashboard; they
// agree with what the tasks' own rules give for each range, in time and in revenue: records
// rounded up and to the nearest step, one running since this morning, one across midnight
// into March, one at the first instant of March, one of a task that shares another's
// identifier, and one on the day the clocks went back (paged to, five months into the past).
TEST_F(CategoryDashboardModelTest, RangeFiguresAgreeWithTheTasksOwnRulesForEachRange) {
    onOpen->setValue(QStringLiteral("roundingMinutes"), 15);
    onOpen->setValue(QStringLiteral("roundingMethod"), 2);
    onArchived->setValue(QStringLiteral("roundingMinutes"), 6);
    onArchived->setValue(QStringLiteral("roundingMethod"), 1);
    TimedSubTask* part = subtask(QStringLiteral("Part"), onOpen);
    record(onOpen, at(2024, 3, 20, 8), 7 * 60 + 5);
    record(onOpen, at(2024, 3, 20, 10), std::nullopt);
    record(part, at(2024, 3, 19, 9), 29 * 60 + 59);
    record(onOpen, at(2024, 2, 29, 23, 40), 40 * 60)->setValue(QStringLiteral("billingState"), 1);
    record(onArchived, at(2024, 3, 4, 9), 3 * 60 + 1);
    record(part, at(2024, 1, 31, 23, 59, 30), 95);
    record(onOpen, at(2023, 10, 29, 2, 30), 50 * 60);
    record(onArchived, at(2023, 10, 29, 1, 50), 20 * 60);
    record(part, at(2023, 10, 28, 23, 30), 45 * 60);
    record(onArchived, at(2024, 3, 1), 10 * 60 + 30);
    TimedTask* twin = task(QStringLiteral("Twin"), open);
    twin->setValue(QStringLiteral("uniqueID"), onOpen->uniqueID());
    record(twin, at(2024, 3, 12, 14), 25 * 60);
    save();
    const DashboardFormatter texts(&formatter);
    for (bool revenue : {false, true}) {
        SCOPED_TRACE(revenue ? "revenue" : "time");
        // The totals count every project, the bars the open ones.
        auto expected = [&](const QDateTime& from, const QDateTime& to, bool openOnly = false) {
            DataFilter filter = DataFilter::unfiltered();
            filter.dateRange = DateRange{from, to};
            double sum = 0;
            for (ATask* task :
                 {static_cast<ATask*>(onOpen), static_cast<ATask*>(twin), static_cast<ATask*>(onArchived)}) {
                if (!openOnly || task != onArchived)
                    sum += revenue ? task->revenue(filter) : task->roundedTimeSpent(filter);
            }
            return texts.value(sum, revenue);
        };
        auto month = [&](int year, int number, bool openOnly) {
            const QDateTime start = at(year, number, 1);
            return expected(Date::startOfMonth(start), Date::endOfMonth(start), openOnly);
        };
        CategoryDashboardModel made(*model, *clients, revenue);
        watch(made);
        const QDateTime now = Clock::now();
        EXPECT_EQ(made.data().todayTotal, expected(Date::startOfDay(now), Date::endOfDay(now)));
        EXPECT_EQ(made.data().weekTotal, expected(Date::startOfWeek(now), Date::endOfWeek(now)));
        EXPECT_EQ(made.data().monthTotal, month(2024, 3, false));
        QStringList bars;
        for (const auto& element : made.data().progressMonthElements)
            bars.append(element.rightText);
        EXPECT_EQ(bars, (QStringList{month(2024, 1, true), month(2024, 2, true), month(2024, 3, true)}));

        made.setProgressMonthState(5);
        settle(made);
        bars.clear();
        for (const auto& element : made.data().progressMonthElements)
            bars.append(element.rightText);
        EXPECT_EQ(bars, (QStringList{month(2023, 8, true), month(2023, 9, true), month(2023, 10, true)}));
        EXPECT_NE(bars.last(), texts.value(0, revenue)) << "the day the clocks went back has its records";
    }
}

TEST_F(CategoryDashboardModelTest, ACategoryWithoutProjectsShowsZerosAndTheCurrentWeek) {
    auto* empty = category(QStringLiteral("Empty"));
    save();
    CategoryDashboardModel made(*model, *empty, false);
    watch(made);
    const DashboardData& data = made.data();
    EXPECT_EQ(data.monthTotal, hours(0));
    EXPECT_TRUE(data.totalChart.elements.isEmpty());
    EXPECT_EQ(data.totalChart.start, at(2024, 3, 17));
    EXPECT_EQ(data.totalChart.groupingMode, DateGroupingMode::day);
    EXPECT_TRUE(data.breakdownChartElements.isEmpty());
    ASSERT_EQ(data.progressMonthElements.size(), 3);
    for (const auto& element : data.progressMonthElements)
        EXPECT_EQ(element.leftText, QStringLiteral("0%"));
    for (const auto& element : data.billingStats)
        EXPECT_EQ(element.value, 0);
}

} // namespace

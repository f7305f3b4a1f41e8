#include "DashboardFixture.h"

#include "app/Classes/dashboards/CategoryDashboardModel.h"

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

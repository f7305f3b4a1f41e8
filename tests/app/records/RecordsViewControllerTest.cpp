#include "RecordsViewFixture.h"

#include "app/Classes/controls/CellLabel.h"
#include "app/Classes/controls/RecordsCellViews.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/CustomTableView.h"
#include "PlinthWidgets/RoundedButton.h"

#include <QtCore/QSet>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>

class RecordsViewControllerTest : public RecordsViewFixture {
protected:
    void SetUp() override {
        RecordsViewFixture::SetUp();
        web = project(QStringLiteral("Web"));
        design = task(QStringLiteral("Design"), web);
        design->setValue(QStringLiteral("billable"), true);
    }

    QString duration(double seconds) const { return formatter.duration->stringFrom(seconds, true); }
    QList<qint64> tags(const QList<RecordCellConfiguration>& configurations) const {
        QList<qint64> found;
        for (const RecordCellConfiguration& configuration : configurations)
            found.append(configuration.tag);
        return found;
    }
    std::shared_ptr<RecordGroup> groupAt(int row) const {
        if (row < 0 || row >= screen->rows().size())
            return nullptr;
        const auto* group = std::get_if<std::shared_ptr<RecordGroup>>(&screen->rows()[row]);
        return group ? *group : nullptr;
    }
    int groupRowOf(ATaskRecord* record) const {
        const std::shared_ptr<RecordGroup> group = record->recordGroup();
        for (int row = 0; row < screen->rows().size(); ++row)
            if (groupAt(row) == group)
                return row;
        return -1;
    }

    Project* web = nullptr;
    TimedTask* design = nullptr;
};

TEST_F(RecordsViewControllerTest, theColumnsFollowTheLayoutBitsAndTheMemberColumnNeedsAnAdministrator) {
    TimedTaskRecord* monday = worked(design, 3600);
    const struct {
        const char* sentence;
        qint64 mask;
        std::optional<TeamMember::Role> role;
        QList<qint64> record;
        QList<qint64> group;
    } cases[] = {
        {"every column without a team leaves the member out",
         127,
         std::nullopt,
         {1, 8, 4, 16, 64, 32},
         {1, 16, 64, 32}},
        {"a signed-in administrator sees the member column",
         127,
         TeamMember::Role::admin,
         {1, 2, 8, 4, 16, 64, 32},
         {1, 16, 64, 32}},
        {"a signed-in member who is no administrator does not",
         127,
         TeamMember::Role::user,
         {1, 8, 4, 16, 64, 32},
         {1, 16, 64, 32}},
        {"the member bit alone shows nothing for a member", 1 | 2, TeamMember::Role::user, {1}, {1}},
        {"main and duration", 1 | 32, TeamMember::Role::admin, {1, 32}, {1, 32}},
    };
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        preferences().setRecordsColumns(c.mask);
        if (c.role)
            signIn(*c.role);
        else
            model->teamSession().setMember(std::nullopt);
        model->performAction(DataModel::Event::preferencesChanged);
        ASSERT_TRUE(listsUntil([&] { return tags(screen->columns().record) == c.record; }));
        EXPECT_EQ(tags(screen->columns().group), c.group);
        EXPECT_EQ(tags(screen->columns().nonWorking), (QList<qint64>{8, 1, 32}));
        const int row = rowOf(monday);
        ASSERT_TRUE(listsUntil([&] {
            RecordsCell* cell = cellAt(row);
            return cell && cell->cellViews().size() == c.record.size();
        })) << "the record's cell has one view per column";
        EXPECT_EQ(cellAt(row)->columnView(2) != nullptr, c.record.contains(2));
    }
}

// Two hours billed and one unbilled on Monday, half an hour paid on Tuesday, at 100 an hour.
TEST_F(RecordsViewControllerTest, theTotalsButtonSumsTheSelectionOrTheWholeListByBillingState) {
    TimedTaskRecord* billed = record(design, at(2024, 3, 18, 8), 7200);
    billed->setValue(QStringLiteral("billingState"), 1);
    TimedTaskRecord* open = record(design, at(2024, 3, 18, 14), 3600);
    TimedTaskRecord* paid = record(design, at(2024, 3, 19, 9), 1800);
    paid->setValue(QStringLiteral("billingState"), 2);
    show();
    ASSERT_TRUE(listsUntil([&] { return listedRecords().size() == 3; }));

    const auto money = [this](double value) { return *formatter.internalCurrencyFormatter->string(value); };
    const struct {
        const char* sentence;
        bool revenue;
        qint64 mask;
        QList<TimedTaskRecord*> selected;
        double total, billedPart, paidPart, openPart;
    } cases[] = {
        {"no selection sums the whole list", false, 127, {}, 12600, 7200, 1800, 3600},
        {"a selection sums only itself", false, 127, {open, paid}, 5400, 0, 1800, 3600},
        {"revenue sums money", true, 127, {}, 350, 200, 50, 100},
        {"without the billing column there is no split", false, 127 & ~8, {billed}, 7200, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        preferences().setShowRevenue(c.revenue);
        preferences().setRecordsColumns(c.mask);
        CustomTableView* table = screen->tableViewView()->tableView();
        table->clearSelection();
        for (TimedTaskRecord* each : c.selected)
            screen->tableViewView()->selectRow(rowOf(each), true);
        const auto text = [&](double value) { return c.revenue ? money(value) : duration(value); };
        QString wanted = localized(c.selected.isEmpty() ? QStringLiteral("RecordsSelectedTotal")
                                                        : QStringLiteral("RecordsSelectedSelected"))
                             .arg(text(c.total));
        if (c.mask & 8)
            wanted += QStringLiteral(", ") + localized(QStringLiteral("RecordsSelectedRevenueFormatted"))
                                                 .arg(text(c.billedPart), text(c.paidPart), text(c.openPart));
        screen->updateTotals();
        EXPECT_EQ(screen->sumButton()->title(), wanted);
    }
}

TEST_F(RecordsViewControllerTest, aSelectionChangeUpdatesTheTotalsOnceTheBurstIsOver) {
    TimedTaskRecord* first = record(design, at(2024, 3, 18, 8), 7200);
    record(design, at(2024, 3, 18, 14), 3600);
    preferences().setRecordsColumns(127 & ~8);
    show();
    const QString all = localized(QStringLiteral("RecordsSelectedTotal")).arg(duration(10800));
    ASSERT_TRUE(listsUntil([&] { return screen->sumButton()->title() == all; }));
    screen->tableViewView()->selectRow(rowOf(first), false);
    const QString one = localized(QStringLiteral("RecordsSelectedSelected")).arg(duration(7200));
    EXPECT_TRUE(listsUntil([&] { return screen->sumButton()->title() == one; }));
    EXPECT_EQ(subtitles.subtitles.value(subtitles.subtitles.size() - 1)
                  .left(localized(QStringLiteral("MainNavRecordsSubtitle")).arg(duration(10800)).size()),
              localized(QStringLiteral("MainNavRecordsSubtitle")).arg(duration(10800)))
        << "the subtitle counts the whole list whatever is selected";
}

// Monday 18 March 2024 expects eight hours.
TEST_F(RecordsViewControllerTest, aDaysOvertimeButtonShowsTheDifferenceToTheExpectedTime) {
    const struct {
        const char* sentence;
        qint64 seconds;
        bool revenue;
        int grouping;
        std::optional<QString> title;
        const char* color;
    } cases[] = {
        {"half an hour more is a warning", 8 * 3600 + 1800, false, 0, QStringLiteral("+") + duration(1800),
         "textStateWarning"},
        {"a quarter less is neutral", 7 * 3600 + 2700, false, 0, duration(-900), "textStateNeutral"},
        {"exactly a minute more counts", 8 * 3600 + 60, false, 0, QStringLiteral("+") + duration(60),
         "textStateWarning"},
        {"the expected time exactly shows none", 8 * 3600, false, 0, std::nullopt, nullptr},
        {"revenue shows no button", 8 * 3600 + 1800, true, 0, std::nullopt, nullptr},
        {"grouped by project there are no gaps and no button", 8 * 3600 + 1800, false, 1, std::nullopt,
         nullptr},
    };
    TimedTaskRecord* previous = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        if (previous)
            view->deleteObject(previous);
        TimedTaskRecord* day = record(design, at(2024, 3, 18, 8), c.seconds);
        preferences().setShowRevenue(c.revenue);
        preferences().setRecordsGrouping(c.grouping);
        show();
        ASSERT_TRUE(listsUntil([&] { return groupRowOf(day) >= 0; }));
        const std::shared_ptr<RecordGroup> group = groupAt(groupRowOf(day));
        const RecordRowStyle style = screen->groupStyle(*group);
        const RecordColumnStyle* total = style.column(32);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->buttonTitle, c.title);
        if (c.color) {
            EXPECT_EQ(total->buttonColor, RowColor::named(QString::fromLatin1(c.color)));
        }
        RecordsCell* cell = nullptr;
        ASSERT_TRUE(listsUntil([&] { return (cell = cellAt(groupRowOf(day))) != nullptr; }));
        EXPECT_EQ(cell->columnView(32)->button()->isHidden(), !c.title.has_value());
        if (c.title) {
            EXPECT_EQ(cell->columnView(32)->button()->title(), *c.title);
        }
        sidebar.reset();
        screen.reset();
        previous = day;
    }
}

TEST_F(RecordsViewControllerTest, movingThePeriodRebuildsTheListForTheNewPeriod) {
    TimedTaskRecord* march = record(design, at(2024, 3, 18, 8), 3600);
    TimedTaskRecord* february = record(design, at(2024, 2, 29, 8), 3600);
    TimedTaskRecord* april = record(design, at(2024, 4, 2, 8), 3600);
    show();
    ASSERT_TRUE(listsUntil([&] { return listedRecords() == QList<ATaskRecord*>{march}; }));
    CustomTableView* table = screen->tableViewView()->tableView();

    screen->leftPressed(table, -1);
    EXPECT_EQ(screen->rangeButton()->title(), filter->periodTitle()) << "the title follows the key at once";
    EXPECT_EQ(listedRecords(), QList<ATaskRecord*>{march}) << "the list waits for the burst of keys to end";
    EXPECT_TRUE(listsUntil([&] { return listedRecords() == QList<ATaskRecord*>{february}; }))
        << "the left arrow goes back a month, also without a selected row";
    screen->periodButtonClicked(screen->rangeButton(), ClickType::right, -1);
    screen->rightPressed(table, -1);
    EXPECT_TRUE(listsUntil([&] { return listedRecords() == QList<ATaskRecord*>{april}; }));
    EXPECT_EQ(screen->rangeButton()->title(), filter->periodTitle());

    screen->periodButtonClicked(screen->rangeButton(), ClickType::middle, int(CustomDateInterval::year));
    EXPECT_TRUE(listsUntil([&] { return listedRecords().size() == 3; })) << "the year lists all three";
    EXPECT_EQ(preferences().recordsDateInterval(), int(CustomDateInterval::year));

    screen->periodButtonClicked(screen->rangeButton(), ClickType::middle, -1);
    EXPECT_EQ(filter->dateMode(), CustomDateInterval::year)
        << "a menu closed without a choice changes nothing";
}

TEST_F(RecordsViewControllerTest, aGroupHeadersSecondLineFitsInItsRow) {
    record(design, at(2024, 3, 18, 8), 3600);
    preferences().setRecordsGrouping(2);
    show();
    int row = -1;
    ASSERT_TRUE(listsUntil([&] {
        row = firstGroupRow();
        return row >= 0 && !screen->tableViewView()->isAnimating() && cellAt(row);
    }));
    ASSERT_EQ(groupAt(row)->subtitle, QStringLiteral("Web"));
    const RecordsCell* cell = cellAt(row);
    const RecordsCellView* main = cell->columnView(RecordRowStyleBuilder::mainColumn);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->madeSublabel(), nullptr);
    ASSERT_FALSE(main->madeSublabel()->isHidden());
    EXPECT_GE(main->height(), main->contentHeight()) << "title and project both fit";
    EXPECT_LE(main->geometry().bottom(), cell->height());
}

TEST_F(RecordsViewControllerTest, aTimerTickRedrawsOnlyTheRunningRecordAndItsDay) {
    record(design, at(2024, 3, 20, 8), 3600);
    record(design, at(2024, 3, 19, 8), 3600);
    TimedTaskRecord* running = record(design, at(2024, 3, 20, 10), std::nullopt);
    show();
    ASSERT_TRUE(listsUntil([&] { return listedRecords().size() == 3 && groupRowOf(running) >= 0; }));
    ASSERT_TRUE(listsUntil([&] { return !screen->tableViewView()->isAnimating(); }));
    ASSERT_TRUE(listsUntil([&] { return cellAt(rowOf(running)) != nullptr; }));

    screen->made.clear();
    screen->timerTicked();
    EXPECT_EQ(QSet<int>(screen->made.begin(), screen->made.end()),
              (QSet<int>{rowOf(running), groupRowOf(running)}));

    running->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 11));
    model->performAction(DataModel::Event::taskRecordChanged);
    screen->made.clear();
    screen->timerTicked();
    EXPECT_TRUE(screen->made.isEmpty())
        << "stopped elsewhere, before the list is rebuilt: nothing is redrawn";
}

TEST_F(RecordsViewControllerTest, aRunningRecordIsChartedFromItsFirstMinuteAndGrowsWithTheTicks) {
    preferences().setRecordsShowGaps(true);
    preferences().setRecordsGapCharts(true);
    TimedTaskRecord* running = record(design, at(2024, 3, 20, 11, 59), std::nullopt);
    show();
    const auto barEnd = [&]() -> std::optional<QDateTime> {
        for (const RecordsChartElement& element : screen->recordsChartView()->elements())
            if (const auto* record = std::get_if<ATaskRecord*>(&element.data); record && *record == running)
                return element.endDate;
        return std::nullopt;
    };
    ASSERT_TRUE(listsUntil([&] { return barEnd().has_value(); })) << "today's card shows the running record";
    EXPECT_EQ(barEnd(), at(2024, 3, 20, 12));
    ASSERT_TRUE(listsUntil([&] { return !screen->tableViewView()->isAnimating(); }));
    Clock::setNowForTesting(at(2024, 3, 20, 12, 5));
    screen->timerTicked();
    EXPECT_EQ(barEnd(), at(2024, 3, 20, 12, 5));
}

TEST_F(RecordsViewControllerTest, aChangeWhileAnotherScreenShowsWaitsForTheScreenToReturn) {
    record(design, at(2024, 3, 18, 8), 3600);
    show();
    ASSERT_TRUE(listsUntil([&] { return listedRecords().size() == 1; }));
    sidebar->setSubtitleDelegate(nullptr);
    record(design, at(2024, 3, 19, 8), 3600);
    model->performAction(DataModel::Event::taskRecordChanged);
    TestSupport::waitUntil([] { return false; }, 300);
    EXPECT_EQ(listedRecords().size(), 1);

    sidebar->setSubtitleDelegate(&subtitles);
    screen->viewWillAppear();
    EXPECT_TRUE(listsUntil([&] { return listedRecords().size() == 2; }));
}

TEST_F(RecordsViewControllerTest, aRecordLinkOpensItsFormAndIsConsumed) {
    TimedTaskRecord* kept = record(design, at(2024, 3, 18, 8), 3600);
    kept->setValue(QStringLiteral("uniqueID"), QStringLiteral("R-1"));
    const struct {
        const char* sentence;
        QString link;
        bool opens;
        bool consumed;
    } cases[] = {
        {"a time record opens", QStringLiteral("velt://time_entry/R-1"), true, true},
        {"an unknown record is consumed and opens nothing", QStringLiteral("velt://time_entry/R-9"), false,
         true},
        {"another link stays pending", QStringLiteral("velt://projects/R-1"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        lastURL = QUrl(c.link);
        show();
        EXPECT_EQ(TestSupport::waitUntil([&] { return sidebar->rightViewController() != nullptr; }, 600),
                  c.opens);
        EXPECT_EQ(!lastURL.has_value(), c.consumed);
        sidebar.reset();
        screen.reset();
    }
}

TEST_F(RecordsViewControllerTest, theDayChartStripShowsOnlyWithGapsAndGapCharts) {
    record(design, at(2024, 3, 18, 8), 3600);
    const struct {
        const char* sentence;
        bool gaps;
        bool charts;
        bool shown;
    } cases[] = {
        {"gaps and charts show the strip", true, true, true},
        {"charts without gaps do not", false, true, false},
        {"gaps without charts do not", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        preferences().setRecordsShowGaps(c.gaps);
        preferences().setRecordsGapCharts(c.charts);
        show();
        EXPECT_EQ(!screen->recordsChartView()->isHidden(), c.shown) << "the first showing applies at once";
        const QRect list = screen->tableViewView()->geometry();
        EXPECT_EQ(list.top() > 0, c.shown) << "the list starts below the strip only while it shows";
        sidebar.reset();
        screen.reset();
    }
}

// The strip is the real day chart: fed by the list, it draws the record of the days in view
// in its project's colour and the missing time as dashed bars, and a click on a bar reaches
// the screen through the chart's event.
TEST_F(RecordsViewControllerTest, theDayChartDrawsTheDaysInViewAndAClickOnABarSelectsItsRow) {
    const QColor red(0xE0, 0x20, 0x20);
    web->setValue(QStringLiteral("color"), qint64(0xE02020));
    TimedTaskRecord* tuesday = record(design, at(2024, 3, 19, 9), 3 * 3600);
    preferences().setRecordsShowGaps(true);
    preferences().setRecordsGapCharts(true);
    show();
    RecordsChart* chart = screen->recordsChartView();
    const auto charted = [&](bool dashed) {
        return std::count_if(chart->elements().cbegin(), chart->elements().cend(),
                             [&](const RecordsChartElement& element) { return element.dashed == dashed; });
    };
    // The strip follows the list a moment after it settles: look until Tuesday's bar shows.
    const auto redBar = [&]() -> std::optional<QPoint> {
        const QImage image = chart->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        for (int y = 0; y < chart->height(); ++y)
            for (int x = 0; x < chart->width(); ++x)
                if (image.pixelColor(QPoint(int(x * ratio), int(y * ratio))) == red)
                    return QPoint(x, y);
        return std::nullopt;
    };
    std::optional<QPoint> bar;
    ASSERT_TRUE(listsUntil([&] {
        return charted(false) == 1 && !screen->tableViewView()->isAnimating() && (bar = redBar());
    })) << "Tuesday's record is drawn in its project's colour";
    EXPECT_GT(charted(true), 0) << "the missing time of the days in view is charted too";
    ASSERT_FALSE(chart->isHidden());

    QList<std::pair<int, int>> performed;
    screen->setRecordActionPerformer([&](int action, int row) { performed.append({action, row}); });
    screen->tableViewView()->tableView()->clearSelection();
    QWidget* column = chart->childAt(*bar);
    ASSERT_NE(column, nullptr);
    QTest::mouseClick(column, Qt::LeftButton, {}, column->mapFrom(chart, *bar));
    const int row = rowOf(tuesday);
    EXPECT_EQ(screen->selectedRows(), QList<int>{row});
    EXPECT_EQ(performed, (QList<std::pair<int, int>>{{RecordsViewController::editAction, row}}));
}

TEST_F(RecordsViewControllerTest, menuItemsDoubleClicksAndChartClicksReachTheRecordActions) {
    TimedTaskRecord* monday = record(design, at(2024, 3, 18, 8), 3600);
    TimedTaskRecord* elsewhere = record(design, at(2024, 2, 5, 8), 3600);
    show();
    ASSERT_TRUE(listsUntil([&] { return rowOf(monday) >= 0 && !screen->tableViewView()->isAnimating(); }));
    QList<std::pair<int, int>> performed;
    screen->setRecordActionPerformer([&](int action, int row) { performed.append({action, row}); });
    CustomTableView* table = screen->tableViewView()->tableView();
    const int row = rowOf(monday);
    int placeholder = -1;
    for (int each = 0; each < screen->rows().size() && placeholder < 0; ++each)
        if (std::holds_alternative<EmptyCellData>(screen->rows()[each]))
            placeholder = each;
    ASSERT_GE(placeholder, 0) << "March has days with missing time";

    table->clearSelection();
    screen->tableViewView()->selectRow(row, false);
    screen->menuItemClicked(6);
    screen->menuItemClicked(10);
    screen->menuItemClicked(-1);
    screen->doubleClicked(table, row);
    table->clearSelection();
    screen->recordsChartDataClicked(RecordsListRow(monday));
    EXPECT_EQ(screen->selectedRows(), QList<int>{row}) << "a chart click selects its row alone";
    screen->recordsChartDataClicked(screen->rows()[placeholder]);
    screen->recordsChartDataClicked(RecordsListRow(elsewhere));
    EXPECT_EQ(performed, (QList<std::pair<int, int>>{{6, row}, {2, row}, {2, row}, {0, placeholder}}))
        << "tags outside 0 to 9 and a bar of a record not listed do nothing";
}

TEST_F(RecordsViewControllerTest, whileRowsAnimateTheRecordActionsGetTheListsRowOfTheTablesRow) {
    for (int hour : {8, 10, 12})
        record(design, at(2024, 3, 18, hour), 3600);
    show();
    ASSERT_TRUE(
        listsUntil([&] { return listedRecords().size() == 3 && !screen->tableViewView()->isAnimating(); }));
    QList<std::pair<int, int>> performed;
    screen->setRecordActionPerformer([&](int action, int row) { performed.append({action, row}); });
    CustomTableView* table = screen->tableViewView()->tableView();
    ATaskRecord* target = listedRecords().last();
    table->scrollTo(table->model()->index(rowOf(target), 0));
    QCoreApplication::processEvents();

    // The day's first record leaves: until its row has slid away, the rows below it sit
    // lower in the table than in the list.
    view->deleteObject(listedRecords().first());
    screen->reloadRecords();
    ASSERT_TRUE(screen->tableViewView()->isAnimating());
    const int listRow = rowOf(target);
    QWidget* cell = screen->tableViewView()->viewAtRow(listRow);
    ASSERT_NE(cell, nullptr);
    const int tableRow = table->rowAt(cell->geometry().center().y());
    ASSERT_NE(tableRow, listRow);

    screen->doubleClicked(table, tableRow);
    table->clearSelection();
    screen->tableViewView()->selectRow(listRow, false);
    screen->performAction(0, screen->selectedRow());
    screen->menuItemClicked(6);
    ASSERT_TRUE(screen->tableViewView()->isAnimating());
    EXPECT_EQ(performed, (QList<std::pair<int, int>>{{RecordsViewController::editAction, listRow},
                                                     {RecordsViewController::addAction, listRow},
                                                     {6, listRow}}))
        << "the double click, the main menu's new record and the context menu";
}

TEST_F(RecordsViewControllerTest, theLastRowScrollsClearOfTheTotalsButton) {
    for (int day = 1; day <= 20; ++day)
        record(design, at(2024, 3, day, 8), 3600);
    show();
    ASSERT_TRUE(listsUntil([&] {
        return listedRecords().size() == 20 && !screen->tableViewView()->isAnimating() &&
               !screen->sumButton()->title().isEmpty();
    }));
    CustomTableView* table = screen->tableViewView()->tableView();
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    const int last = int(screen->rows().size()) - 1;
    QWidget* cell = nullptr;
    ASSERT_TRUE(listsUntil([&] { return (cell = screen->tableViewView()->viewAtRow(last)) != nullptr; }));
    QWidget* root = screen->sumButton()->parentWidget();
    const int cellBottom = cell->mapTo(root, QPoint(0, cell->height())).y();
    EXPECT_LE(cellBottom, screen->sumButton()->geometry().top());
    ScreenView::widget(*sidebar)->resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(table->height() - table->viewport()->geometry().bottom() - 1 - table->frameWidth(),
              RecordsViewController::bottomContentInset)
        << "layouts again keep the inset once";
}

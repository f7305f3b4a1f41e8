#include "StartedProgramFixture.h"

#include "app/Classes/controls/CustomTableViewView.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/projects/ProjectsFilterModel.h"
#include "app/Classes/projects/ProjectsViewController.h"
#include "app/Classes/records/RecordsViewController.h"
#include "app/Classes/shell/AppDelegate.h"
#include "app/Classes/shell/MainWindow.h"
#include "app/Classes/shell/OptionsBar.h"
#include "app/Classes/shell/SegmentedControl.h"
#include "app/Classes/statistics/StatisticsViewController.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/CustomTableView.h"
#include "PlinthWidgets/RoundedButton.h"
#include "Vellum/FormPopover.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>

// The program's own main window with its real screens, shown and active, driven by keys alone.
class MainWindowKeyboardTest : public StartedProgramFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        makeWorld();
        ASSERT_TRUE(startProgram());
        window()->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    MainWindow* window() const { return program->window(); }
    template <typename Screen> Screen* shown() const {
        ViewController* content = window()->contentViewController().get();
        if (auto* sidebar = dynamic_cast<SidebarViewController*>(content))
            content = sidebar->mainViewController().get();
        return dynamic_cast<Screen*>(content);
    }
    // The toolbar's buttons from the leading edge on.
    QList<QWidget*> toolbarButtons() const {
        QList<QWidget*> buttons;
        for (SegmentedControl* control : {program->mainSegmentedControl(), program->actionSegmentedControl(),
                                          program->preferencesSegmentedControl()})
            for (QToolButton* button : control->findChildren<QToolButton*>())
                buttons.append(button);
        return buttons;
    }
    // The options bar's buttons from the leading edge on.
    QList<QWidget*> barButtons() const {
        QList<QWidget*> buttons;
        for (QWidget* control : window()->optionsBar()->controls())
            if (qobject_cast<RoundedButton*>(control))
                buttons.append(control);
        return buttons;
    }
    // Where the keyboard goes from `start` on with `modifiers`+Tab, until it comes back.
    static QList<QWidget*> tabChain(QWidget* start, Qt::KeyboardModifiers modifiers) {
        start->setFocus(Qt::TabFocusReason);
        QList<QWidget*> chain{QApplication::focusWidget()};
        for (int step = 0; step < 60; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == chain.first())
                break;
            chain.append(now);
        }
        return chain;
    }
    // The list of the screen in front; the statistics' own view, which takes their keys.
    QWidget* shownList() const {
        if (auto* records = shown<RecordsViewController>())
            return records->tableViewView()->tableView();
        if (auto* projects = shown<ProjectsViewController>())
            return projects->tableViewView()->tableView();
        if (auto* statistics = shown<StatisticsViewController>())
            return ScreenView::widget(*statistics);
        return nullptr;
    }
    QAction* item(MainMenuItem command) const { return program->menuItem(command); }
    QMenu* viewMenu() const {
        for (QAction* top : window()->menuBar()->actions())
            if (top->menu() && top->text() == localized(QStringLiteral("MainMenuView")))
                return top->menu();
        return nullptr;
    }
    RecordsFilterModel& period() const { return world->recordsFilterModel(); }
    void showPeriodOf(CustomDateInterval interval) {
        period().setDateMode(interval);
        period().updateDateRange();
    }
};

TEST_F(MainWindowKeyboardTest, tabReadsTheToolbarTheScreensBarThenItsListAndShiftTabGoesBack) {
    struct Case {
        MainScreen screen;
        const char* name;
    };
    const Case cases[] = {
        {MainScreen::records, "records"},
        {MainScreen::projects, "projects"},
        {MainScreen::statistics, "statistics"},
    };
    for (const Case& c : cases) {
        program->showScreen(c.screen);
        QList<QWidget*> expected = toolbarButtons() + barButtons();
        ASSERT_EQ(toolbarButtons().size(), 7) << c.name;
        ASSERT_GE(barButtons().size(), 3) << c.name << ": period or hours, layout, filter";
        QWidget* list = shownList();
        ASSERT_NE(list, nullptr) << c.name;
        expected.append(list);

        const QList<QWidget*> forward = tabChain(expected.first(), Qt::NoModifier);
        ASSERT_GE(forward.size(), expected.size()) << c.name;
        EXPECT_EQ(forward.mid(0, expected.size()), expected) << c.name;

        // Back the same way: round from the first control to the last and on to the second.
        QList<QWidget*> backward = tabChain(expected.first(), Qt::ShiftModifier);
        std::reverse(backward.begin() + 1, backward.end());
        EXPECT_EQ(backward, forward) << c.name;
    }
}

TEST_F(MainWindowKeyboardTest, theArrowKeysStillMoveTheRecordsPeriodInTheList) {
    showPeriodOf(CustomDateInterval::month);
    program->showScreen(MainScreen::records);
    QWidget* list = shown<RecordsViewController>()->tableViewView()->tableView();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(period().startDate().date(), QDate(2024, 2, 1));
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(period().startDate().date(), QDate(2024, 3, 1));
}

TEST_F(MainWindowKeyboardTest, findOpensTheFilterWithTheKeyboardInItsSearchField) {
    struct Case {
        MainScreen screen;
        const char* name;
    };
    for (const Case& c : {Case{MainScreen::projects, "projects"}, Case{MainScreen::records, "records"},
                          Case{MainScreen::statistics, "statistics"}}) {
        program->showScreen(c.screen);
        // The records and the statistics share their filter: each starts with an empty search.
        period().setProjectsSearchTerm(QString());
        auto* screen = shown<ScreenViewController>();
        QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_F,
                        Qt::ControlModifier);
        FormPopover* popover = screen ? screen->activePopover() : nullptr;
        ASSERT_NE(popover, nullptr) << c.name;
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr) << c.name;
        EXPECT_NE(field->window(), window()) << c.name << ": the popover's own";
        QTest::keyClicks(field, QStringLiteral("Web"));
        EXPECT_EQ(field->text(), QStringLiteral("Web")) << c.name;
        if (c.screen == MainScreen::projects)
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] { return shown<ProjectsViewController>()->projectsFilter().searchTerm() == "Web"; }));
        else
            EXPECT_TRUE(TestSupport::waitUntil([&] { return period().projectsSearchTerm() == "Web"; }))
                << c.name;
        popover->close();
    }
}

TEST_F(MainWindowKeyboardTest, theViewMenuMovesThePeriodWhereThereIsOneThatMoves) {
    QMenu* view = viewMenu();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->actions().contains(item(MainMenuItem::previousPeriod)));
    ASSERT_TRUE(view->actions().contains(item(MainMenuItem::nextPeriod)));
    EXPECT_EQ(item(MainMenuItem::previousPeriod)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(item(MainMenuItem::nextPeriod)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));

    struct Case {
        MainScreen screen;
        CustomDateInterval interval;
        bool moves;
        const char* name;
    };
    const Case cases[] = {
        {MainScreen::records, CustomDateInterval::month, true, "records by month"},
        {MainScreen::statistics, CustomDateInterval::week, true, "statistics by week"},
        {MainScreen::records, CustomDateInterval::thisMonth, false, "the current month stays"},
        {MainScreen::statistics, CustomDateInterval::custom, false, "a chosen range stays"},
        {MainScreen::projects, CustomDateInterval::month, false, "the projects show no period"},
    };
    for (const Case& c : cases) {
        program->showScreen(c.screen);
        showPeriodOf(c.interval);
        Q_EMIT view->aboutToShow();
        EXPECT_EQ(item(MainMenuItem::previousPeriod)->isEnabled(), c.moves) << c.name;
        EXPECT_EQ(item(MainMenuItem::nextPeriod)->isEnabled(), c.moves) << c.name;

        const QDate start = period().startDate().date();
        // The keys answer wherever the keyboard is in the window, on the bar's buttons too.
        barButtons().constLast()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        const QDate back = period().startDate().date();
        item(MainMenuItem::nextPeriod)->trigger();
        if (c.moves) {
            EXPECT_LT(back, start) << c.name;
            EXPECT_EQ(period().startDate().date(), start) << c.name;
        } else {
            EXPECT_EQ(back, start) << c.name;
            EXPECT_EQ(period().startDate().date(), start) << c.name;
        }
    }
}

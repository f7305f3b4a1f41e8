#include "helper/Classes/View/MenuBarCustomMenu.h"
#include "helper/Classes/View/MenuRows.h"

#include "support/TestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace {

using ActionKind = MenuEntry::Entry::Action::Kind;

MenuEntry row(const QString& label, ActionKind action = ActionKind::start, const QString& taskID = QString(),
              bool title = false) {
    return MenuEntry::entry({label, QString(), std::nullopt, std::nullopt, title, {action, taskID}});
}

// A menu in a window of its own, as the menu window holds it.
class MenuBarCustomMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        menu = new MenuBarCustomMenu(300);
        window.setLayout(new QVBoxLayout);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.layout()->addWidget(menu);
        menu->entryClicked = [this](const MenuEntry& entry) { clicked.append(entry); };
        menu->adjustStartHandler = [this](const QString& taskID, int minutes) {
            adjusted.append({taskID, minutes});
        };
        menu->searchTermChangedHandler = [this](const QString& text) { searched.append(text); };
    }
    void show(const QList<MenuEntry>& entries) {
        menu->dataList = entries;
        menu->reloadData();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    MenuBarCustomMenu* menu = nullptr;
    QList<MenuEntry> clicked;
    QList<std::pair<QString, int>> adjusted;
    QStringList searched;
};

} // namespace

TEST_F(MenuBarCustomMenuTest, theWidthFollowsTheWidestRowBetween300And500) {
    const QFontMetrics metrics(menuFont());
    struct Case {
        const char* sentence;
        QString label;
        int expected;
    };
    const QString medium = QString(40, QLatin1Char('m'));
    const QList<Case> cases{
        {"a short label keeps the least width", QStringLiteral("Go"), 300},
        {"a medium label adds the padding of 52", medium,
         std::clamp(metrics.horizontalAdvance(medium) + 52, 300, 500)},
        {"a long label stops at 500", QString(300, QLatin1Char('m')), 500},
    };
    for (const Case& c : cases) {
        menu->dataList = {MenuEntry::search(), row(c.label), MenuEntry::separator()};
        menu->reloadData();
        EXPECT_EQ(menu->width(), c.expected) << c.sentence;
    }
}

TEST_F(MenuBarCustomMenuTest, aShortMenuIsAsHighAsItsRowsWithASeparatorOf10) {
    show({MenuEntry::search(), row(QStringLiteral("Design")), MenuEntry::separator(),
          row(QStringLiteral("Quit"))});
    EXPECT_EQ(menu->tableView()->rowHeight(2), 10);
    int rows = 0;
    for (int i = 0; i < 4; ++i)
        rows += menu->tableView()->rowHeight(i);
    EXPECT_EQ(menu->sizeHint().height(), rows);
}

TEST_F(MenuBarCustomMenuTest, anEmptyListIsAsWideAsTheLeastWidthAndHasNoRows) {
    menu->reloadData();
    EXPECT_EQ(menu->width(), 300);
    EXPECT_EQ(menu->height(), 0);
    EXPECT_EQ(menu->tableView()->model()->rowCount(), 0);
}

TEST_F(MenuBarCustomMenuTest, aLongListStopsAtNineTenthsOfTheScreenAndMakesOnlyTheRowsInSight) {
    QList<MenuEntry> entries;
    for (int i = 0; i < 100000; ++i)
        entries.append(row(QStringLiteral("Task %1").arg(i)));
    show(entries);
    const int limit = int(std::round(0.9 * QGuiApplication::primaryScreen()->availableGeometry().height()));
    EXPECT_LE(menu->sizeHint().height(), limit);
    EXPECT_GE(menu->sizeHint().height(), limit - 1);
    EXPECT_NE(menu->rowView(0), nullptr);
    EXPECT_EQ(menu->rowView(99999), nullptr);
    menu->tableView()->verticalScrollBar()->setValue(menu->tableView()->verticalScrollBar()->maximum());
    EXPECT_NE(menu->rowView(99999), nullptr);
}

TEST_F(MenuBarCustomMenuTest, typingQuicklySearchesOnceAfterAPauseInLowerCase) {
    show({MenuEntry::search(), row(QStringLiteral("Design"))});
    QElapsedTimer sinceLastKey;
    for (const char* key : {"D", "E", "S"}) {
        QTest::keyClicks(menu->searchView(), QString::fromLatin1(key));
        sinceLastKey.start();
        TestSupport::spinFor(20);
    }
    // A loaded machine may have slept past the pause already.
    if (sinceLastKey.elapsed() < 150) {
        EXPECT_TRUE(searched.isEmpty()) << "less than 0.2 s after the last key";
    }
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !searched.isEmpty(); }));
    TestSupport::spinFor(300);
    EXPECT_EQ(searched, QStringList{QStringLiteral("des")});
}

TEST_F(MenuBarCustomMenuTest, downFromTheSearchFieldSelectsTheFirstRowThatCanBeChosenAndReturnChoosesIt) {
    show({MenuEntry::search(), row(QStringLiteral("Project"), ActionKind::none, {}, true),
          row(QStringLiteral("Design"), ActionKind::start, QStringLiteral("T-1")), MenuEntry::separator(),
          row(QStringLiteral("Quit"), ActionKind::quit)});
    menu->searchView()->setFocus();
    QTest::keyClick(menu->searchView(), Qt::Key_Down);
    EXPECT_EQ(menu->tableView()->selectedRow(), 2);
    QTest::keyClick(menu->tableView(), Qt::Key_Down);
    EXPECT_EQ(menu->tableView()->selectedRow(), 4) << "the separator is passed over";
    QTest::keyClick(menu->tableView(), Qt::Key_Up);
    QTest::keyClick(menu->tableView(), Qt::Key_Return);
    QTest::keyClick(menu->tableView(), Qt::Key_Space);
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked.at(0).row.action.taskID, QStringLiteral("T-1"));
    EXPECT_EQ(clicked.at(1), clicked.at(0));
}

TEST_F(MenuBarCustomMenuTest, aRowsHotKeyChoosesItFromTheSearchFieldAndFromTheList) {
    const MenuEntry show = MenuEntry::entry({QStringLiteral("Show"),
                                             QStringLiteral("\u2318 T"),
                                             std::nullopt,
                                             std::nullopt,
                                             false,
                                             {ActionKind::show, {}}});
    const MenuEntry quit = MenuEntry::entry({QStringLiteral("Quit"),
                                             QStringLiteral("\u2318 Q"),
                                             std::nullopt,
                                             std::nullopt,
                                             false,
                                             {ActionKind::quit, {}}});
    this->show({show, MenuEntry::search(),
                row(QStringLiteral("Design"), ActionKind::start, QStringLiteral("T-1")), quit});
    menu->searchView()->setFocus();
    QTest::keyClick(menu->searchView(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(menu->searchView(), Qt::Key_T);
    menu->tableView()->selectRow(2, false);
    menu->tableView()->setFocus();
    QTest::keyClick(menu->tableView(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(menu->tableView(), Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(clicked.size(), 2) << "a plain T types, Ctrl+Shift+Q is no row's key";
    EXPECT_EQ(clicked.at(0), quit);
    EXPECT_EQ(clicked.at(1), show);
    EXPECT_EQ(menu->searchView()->text(), QStringLiteral("t"));
}

TEST_F(MenuBarCustomMenuTest, returnInTheSearchFieldChoosesTheSelectedRow) {
    show({MenuEntry::search(), row(QStringLiteral("Design"), ActionKind::start, QStringLiteral("T-1"))});
    menu->tableView()->selectRow(1, false);
    menu->searchView()->setFocus();
    QTest::keyClick(menu->searchView(), Qt::Key_Return);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).row.label, QStringLiteral("Design"));
}

TEST_F(MenuBarCustomMenuTest, aTitleCannotBeSelectedButClickingItStillReportsIt) {
    show({row(QStringLiteral("Project"), ActionKind::none, {}, true), row(QStringLiteral("Design"))});
    EXPECT_FALSE(menu->shouldSelectRow(0));
    EXPECT_TRUE(menu->shouldSelectRow(1));
    auto* title = qobject_cast<MenuCellView*>(menu->rowView(0));
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title->clickArea(), Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_TRUE(clicked.at(0).row.isTitle);
}

TEST_F(MenuBarCustomMenuTest, theArrowsMoveTheStartOfARunningTimerOnly) {
    show({row(QStringLiteral("Running"), ActionKind::stop, QStringLiteral("T-1")),
          row(QStringLiteral("Idle"), ActionKind::start, QStringLiteral("T-2"))});
    menu->tableView()->setFocus();
    menu->tableView()->selectRow(0, false);
    QTest::keyClick(menu->tableView(), Qt::Key_Left);
    QTest::keyClick(menu->tableView(), Qt::Key_Right);
    menu->tableView()->selectRow(1, false);
    QTest::keyClick(menu->tableView(), Qt::Key_Left);
    EXPECT_EQ(adjusted,
              (QList<std::pair<QString, int>>{{QStringLiteral("T-1"), -1}, {QStringLiteral("T-1"), 1}}));
}

TEST_F(MenuBarCustomMenuTest, theTimerRowsReportTheirTaskAndAFreshListStartsTheStopRowAtNow) {
    QList<std::pair<QString, int>> stopped;
    menu->adjustedStopHandler = [&](const QString& taskID, int minutes) {
        stopped.append({taskID, minutes});
    };
    const QList<MenuEntry> entries{MenuEntry::adjustStart(QStringLiteral("T-1"), 1.7e9),
                                   MenuEntry::stopPast(QStringLiteral("T-1"))};
    show(entries);
    auto* adjust = qobject_cast<MenuAdjustTimerView*>(menu->rowView(0));
    auto* stop = qobject_cast<MenuStopPastTimerView*>(menu->rowView(1));
    ASSERT_TRUE(adjust && stop);
    adjust->buttons().at(2)->click();
    stop->buttons().at(1)->click();
    EXPECT_EQ(stop->adjustedStopTime(), -10);
    EXPECT_EQ(adjusted, (QList<std::pair<QString, int>>{{QStringLiteral("T-1"), -5}}));
    menu->dataList = entries;
    menu->reloadData();
    stop = qobject_cast<MenuStopPastTimerView*>(menu->rowView(1));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->adjustedStopTime(), 0);
    stop->stopButton()->click();
    EXPECT_EQ(stopped, (QList<std::pair<QString, int>>{{QStringLiteral("T-1"), 0}}));
}

TEST_F(MenuBarCustomMenuTest, afterTearDownNoHandlerIsCalled) {
    show({MenuEntry::search(), row(QStringLiteral("Design"))});
    QTest::keyClicks(menu->searchView(), QStringLiteral("x"));
    menu->tearDown();
    menu->tableView()->selectRow(1, false);
    QTest::keyClick(menu->tableView(), Qt::Key_Return);
    TestSupport::spinFor(300);
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_TRUE(searched.isEmpty());
}

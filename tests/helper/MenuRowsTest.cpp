#include "helper/Classes/View/MenuRows.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"

#include <gtest/gtest.h>

namespace {

using ActionKind = MenuEntry::Entry::Action::Kind;

QPushButton* button(const QList<QPushButton*>& buttons, int tag) {
    for (QPushButton* candidate : buttons)
        if (candidate->property("tag").toInt() == tag)
            return candidate;
    return nullptr;
}

class MenuRowsTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setNowForTesting(QDateTime(QDate(2026, 3, 10), QTime(14, 0), Qt::UTC)); }
    void TearDown() override { Clock::setNowForTesting(QDateTime()); }
};

} // namespace

TEST_F(MenuRowsTest, theStopRowAddsUpItsOffsetsButNeverStopsAfterNow) {
    struct Case {
        const char* sentence;
        QList<int> pressed;
        int reported;
    };
    const QList<Case> cases{
        {"never moved, it stops now", {}, 0},
        {"-30, -30, +5 stops 55 minutes ago", {-30, -30, 5}, -55},
        {"-1 and -10 stop 11 minutes ago", {-1, -10}, -11},
        {"+5 from now stays at now", {5}, 0},
        {"-5, +5, +5 comes back to now and no further", {-5, 5, 5}, 0},
    };
    for (const Case& c : cases) {
        MenuStopPastTimerView row;
        std::optional<int> reported;
        row.stopHandler = [&](int minutes) { reported = minutes; };
        for (int tag : c.pressed)
            button(row.buttons(), tag)->click();
        row.stopButton()->click();
        EXPECT_EQ(reported, c.reported) << c.sentence;
        const QDateTime stop = Clock::now().addSecs(qint64(c.reported) * 60);
        EXPECT_EQ(row.labelField()->text(),
                  localized(QStringLiteral("MenubarStopTimerInPast")).arg(menuTimeText(stop)))
            << c.sentence;
        if (c.reported == 0) {
            EXPECT_EQ(row.stopButton()->text(), localized(QStringLiteral("MenubarStopNow"))) << c.sentence;
        }
    }
}

TEST_F(MenuRowsTest, theStopButtonTellsHowLongAgoTheTimerWillStop) {
    MenuStopPastTimerView row;
    for (int tag : {-30, -30, 5})
        button(row.buttons(), tag)->click();
    EXPECT_EQ(row.stopButton()->text(), QStringLiteral("Stop 55 min. ago"));
    EXPECT_EQ(row.labelField()->text(),
              QStringLiteral("Stop at ") + menuTimeText(Clock::now().addSecs(-3300)));
}

TEST_F(MenuRowsTest, theAdjustRowReportsTheMinutesOfItsButtonsAndShowsTheStart) {
    MenuAdjustTimerView row;
    row.startTime = double(Clock::now().addSecs(-600).toSecsSinceEpoch());
    row.updateLabel();
    EXPECT_EQ(row.labelField()->text(),
              QStringLiteral("Started at ") + menuTimeText(Clock::now().addSecs(-600)));
    QList<int> reported;
    row.adjustHandler = [&](int minutes) { reported.append(minutes); };
    for (int tag : {-30, -10, -5, -1, 5, 0})
        button(row.buttons(), tag)->click();
    EXPECT_EQ(reported, (QList<int>{-30, -10, -5, -1, 5, 0}));
    EXPECT_EQ(button(row.buttons(), 0)->text(), localized(QStringLiteral("MenubarRewindToEndOfLastEntry")));
}

TEST_F(MenuRowsTest, eachStripButtonIsWideEnoughForItsTextAlsoAfterTheTextChanges) {
    MenuAdjustTimerView adjust;
    MenuStopPastTimerView stop;
    auto fits = [](const QList<QPushButton*>& buttons) {
        for (const QPushButton* each : buttons)
            EXPECT_GT(each->width(), each->fontMetrics().horizontalAdvance(each->text()))
                << each->text().toStdString();
    };
    fits(adjust.buttons());
    fits(stop.buttons());
    const int nowWidth = stop.stopButton()->width();
    button(stop.buttons(), -30)->click();
    fits(stop.buttons());
    EXPECT_GT(stop.stopButton()->width(), nowWidth) << "\"Stop 30 min. ago\" is longer than \"Stop now\"";
}

TEST_F(MenuRowsTest, aRowWithoutHandlerIgnoresItsButtons) {
    MenuAdjustTimerView adjust;
    MenuStopPastTimerView stop;
    button(adjust.buttons(), -5)->click();
    stop.stopButton()->click();
    EXPECT_EQ(stop.adjustedStopTime(), 0);
}

TEST_F(MenuRowsTest, aCellShowsItsHotKeyOnlyWhenItHasOne) {
    MenuCellView cell;
    cell.data = MenuEntry::Entry{QStringLiteral("Design"), QString(), std::nullopt, std::nullopt, false, {}};
    cell.update();
    EXPECT_TRUE(cell.hotKeyField()->isHidden());
    cell.data = MenuEntry::Entry{
        QStringLiteral("Quit"), QStringLiteral("\u2318 Q"), std::nullopt, std::nullopt, false,
        {ActionKind::quit, {}}};
    cell.update();
    EXPECT_FALSE(cell.hotKeyField()->isHidden());
    // The command sign of the exchanged text is Ctrl on this desktop.
    EXPECT_EQ(cell.hotKeyField()->text(),
              QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText));
    EXPECT_FALSE(cell.hotKeyField()->isEnabled());
}

TEST_F(MenuRowsTest, aTitleIsSmallerAndDimmed) {
    MenuCellView title;
    title.data = MenuEntry::Entry{QStringLiteral("Project"), QString(), std::nullopt, std::nullopt, true, {}};
    title.update();
    MenuCellView task;
    task.data = MenuEntry::Entry{QStringLiteral("Task"), QString(), std::nullopt, std::nullopt, false, {}};
    task.update();
    EXPECT_EQ(title.labelField()->font().pointSize(), int(std::round(menuFont().pointSizeF() * 0.9)));
    EXPECT_EQ(task.labelField()->font().pointSize(), menuFont().pointSize());
    EXPECT_FALSE(title.labelField()->isEnabled());
    EXPECT_NEAR(title.labelField()->palette().color(QPalette::WindowText).alphaF(), 0.5, 0.01);
    EXPECT_NEAR(task.labelField()->palette().color(QPalette::WindowText).alphaF(), 1.0, 0.01);
}

TEST_F(MenuRowsTest, onlyARunningTimersRowShowsItsIconInTheTasksColour) {
    struct Case {
        const char* sentence;
        ActionKind action;
        std::optional<quint64> color;
        bool red;
    };
    for (const Case& c : {Case{"a running timer in red", ActionKind::stop, 0xFF0000, true},
                          Case{"a task to start keeps the text colour", ActionKind::start, 0xFF0000, false},
                          Case{"a running timer without colour", ActionKind::stop, std::nullopt, false}}) {
        MenuCellView cell;
        cell.data = MenuEntry::Entry{QStringLiteral("Task"),
                                     QString(),
                                     QStringLiteral("CellStopIconTemplate"),
                                     c.color,
                                     false,
                                     {c.action, QStringLiteral("T-1")}};
        cell.update();
        ASSERT_FALSE(cell.image()->pixmap().isNull()) << c.sentence;
        const QImage icon = cell.image()->pixmap().toImage();
        const QColor centre = icon.pixelColor(icon.width() / 2, icon.height() / 2);
        EXPECT_EQ(centre.red() == 255 && centre.green() == 0, c.red) << c.sentence;
    }
}

TEST_F(MenuRowsTest, anIconNameWithoutImageShowsAnEmptyImage) {
    MenuCellView cell;
    cell.data = MenuEntry::Entry{QStringLiteral("Task"), QString(), QStringLiteral("NoSuchIcon"),
                                 std::nullopt,           false,     {}};
    cell.update();
    EXPECT_TRUE(cell.image()->pixmap().isNull());
    EXPECT_EQ(cell.labelField()->text(), QStringLiteral("Task"));
}

#include "helper/Classes/View/MenuRows.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/ApplicationAppearance.h"
#include "PlinthWidgets/Color.h"

#include <gtest/gtest.h>

namespace {

using ActionKind = MenuEntry::Entry::Action::Kind;

QPushButton* button(const QList<QPushButton*>& buttons, int tag) {
    for (QPushButton* candidate : buttons)
        if (candidate->property("tag").toInt() == tag)
            return candidate;
    return nullptr;
}

// The greatest contrast between the label's text as drawn and the menu behind it. Drawn
// without antialiasing, every pixel of a glyph is the text colour as it shows on the menu.
double drawnContrast(MenuLabel& label) {
    QFont font = label.font();
    font.setStyleStrategy(QFont::NoAntialias);
    label.setFont(font);
    label.resize(label.sizeHint());
    const QColor background = label.palette().color(QPalette::Active, QPalette::Window);
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(background);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    double greatest = 1.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            greatest = std::max(greatest, Color::contrastRatio(image.pixelColor(x, y), background));
    return greatest;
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
    EXPECT_TRUE(title.labelField()->isDimmed());
    EXPECT_FALSE(task.labelField()->isDimmed());
    EXPECT_LT(Color::contrastRatio(title.labelField()->textColor(), title.palette().color(QPalette::Window)),
              Color::contrastRatio(task.labelField()->textColor(), task.palette().color(QPalette::Window)));
}

TEST_F(MenuRowsTest, everyTextOfTheMenuReadsAgainstItInALightAndADarkPalette) {
    for (const ApplicationAppearance::Name appearance :
         {ApplicationAppearance::Name::light, ApplicationAppearance::Name::dark}) {
        ApplicationAppearance::shared().setAppearance(appearance);
        const char* sentence = appearance == ApplicationAppearance::Name::dark ? "dark" : "light";
        MenuAdjustTimerView adjust;
        adjust.startTime = double(Clock::now().addSecs(-600).toSecsSinceEpoch());
        adjust.updateLabel();
        MenuStopPastTimerView stop;
        MenuCellView title;
        title.data =
            MenuEntry::Entry{QStringLiteral("Project"), QString(), std::nullopt, std::nullopt, true, {}};
        title.update();
        MenuCellView quit;
        quit.data = MenuEntry::Entry{
            QStringLiteral("Quit"), QStringLiteral("\u2318 Q"), std::nullopt, std::nullopt, false,
            {ActionKind::quit, {}}};
        quit.update();
        // "Started at…", "Stop at…" and the strips' "|"; the title; the key equivalent.
        QList<MenuLabel*> labels = adjust.findChildren<MenuLabel*>() + stop.findChildren<MenuLabel*>();
        labels << title.labelField() << quit.hotKeyField();
        for (MenuLabel* label : labels)
            EXPECT_GE(drawnContrast(*label), 4.5) << sentence << ": \"" << label->text().toStdString() << '"';
    }
    ApplicationAppearance::shared().setAppearance(std::nullopt);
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

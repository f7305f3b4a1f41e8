#include "helper/Classes/MenubarStatusItemRenderer.h"
#include "helper/Classes/StatusItem.h"

#include "Plinth/Clock.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using Indicator = MenubarStatusItemRenderer::Indicator;

const QDateTime kNow(QDate(2026, 2, 28), QTime(15, 30), Qt::UTC);

double secondsAgo(double seconds) {
    return double(kNow.toSecsSinceEpoch()) - seconds;
}

class MenubarStatusItemRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNowForTesting(kNow);
        m_palette = QGuiApplication::palette();
    }
    void TearDown() override {
        QGuiApplication::setPalette(m_palette);
        Clock::setNowForTesting(QDateTime());
    }

    static void setTextColor(const QColor& text, const QColor& window) {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Window, window);
        QGuiApplication::setPalette(palette);
    }
    // The most opaque pixel of the image: the pill's own colour.
    static QColor solidPixel(const QImage& image) {
        QColor solid = Qt::transparent;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > solid.alpha())
                    solid = image.pixelColor(x, y);
        return solid;
    }

    // The colour of the image at a point of the row, in the row's own units.
    static QColor pixel(const QImage& image, QPointF point) {
        const QPoint at = (point * image.devicePixelRatio()).toPoint();
        return image.pixelColor(at);
    }
    // The point of the leading ring at `share` of a turn, clockwise from the top.
    static QPointF onRing(double share) {
        const double side = MenubarStatusItemRenderer::indicatorSize();
        const double radius = (side - 2.5) / 2;
        const QPointF centre(7 + side / 2, 8);
        const double angle = 2 * std::numbers::pi * share;
        return centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle));
    }

    StatusItem statusItem;
    MenubarStatusItemRenderer renderer{statusItem};

private:
    QPalette m_palette;
};

} // namespace

TEST_F(MenubarStatusItemRendererTest, theDaysProgressCountsEverythingDoneAgainstTheExpectedTime) {
    struct Case {
        const char* sentence;
        double expected, nonWorking, inactive;
        QList<double> starts;
        double progress;
    };
    const QList<Case> cases{
        {"10 h done of 8 h is 1.25", 28800, 0, 36000, {}, 1.25},
        {"non-working time and a running timer count as done", 28800, 7200, 3600, {secondsAgo(3600)}, 0.5},
        {"no expected time is capped at 4 pi", 0, 0, 1800, {}, 12.566370614359172},
        {"nothing done of nothing is 0", 0, 0, 0, {}, 0},
        {"a broken figure counts as 0",
         std::numeric_limits<double>::infinity(),
         0,
         3600,
         {},
         12.566370614359172},
    };
    for (const Case& c : cases) {
        renderer.data.expectedWorkingTime = c.expected;
        renderer.data.nonWorkingTime = c.nonWorking;
        renderer.data.inactiveTotalTimeToday = c.inactive;
        renderer.data.activeStartTimes = c.starts;
        EXPECT_NEAR(renderer.dayProgress(), c.progress, 1e-9) << c.sentence;
    }
}

TEST_F(MenubarStatusItemRendererTest, theTimeTextFollowsTheTwoFlags) {
    struct Case {
        const char* sentence;
        bool running, total, trackerActive;
        double inactive;
        QList<double> starts;
        std::optional<QString> text;
    };
    const QList<Case> cases{
        {"the running time alone", true, false, true, 600, {secondsAgo(5400)}, QStringLiteral("01:30")},
        {"no running timer shows no running time", true, false, false, 600, {}, std::nullopt},
        {"with 45 s of earlier records only the total shows",
         true,
         true,
         true,
         45,
         {secondsAgo(5400)},
         QStringLiteral("01:30")},
        {"with 61 s of earlier records the running time and the total show",
         true,
         true,
         true,
         3600,
         {secondsAgo(5400)},
         QStringLiteral("01:30 \u2215 02:30")},
        {"the total alone", false, true, false, 3600, {}, QStringLiteral("01:00")},
        {"neither", false, false, true, 3600, {secondsAgo(60)}, std::nullopt},
    };
    for (const Case& c : cases) {
        renderer.data = {};
        renderer.data.menuBarShowRunningTimer = c.running;
        renderer.data.menuBarShowDailyTotal = c.total;
        renderer.data.trackerActive = c.trackerActive;
        renderer.data.inactiveTotalTimeToday = c.inactive;
        renderer.data.activeStartTimes = c.starts;
        EXPECT_EQ(renderer.row().timeText, c.text) << c.sentence;
    }
}

TEST_F(MenubarStatusItemRendererTest, theTaskNameCountsTheOtherTimersAndLosesEmojiAndControlCharacters) {
    struct Case {
        const char* sentence;
        QString name;
        int timers;
        QString text;
    };
    const QList<Case> cases{
        {"three timers", QStringLiteral("Design"), 3, QStringLiteral("Design+2")},
        {"one timer", QStringLiteral(" Design "), 1, QStringLiteral("Design")},
        {"emoji and control characters", QStringLiteral("\U0001F680Launch\n\tday\u0007"), 1,
         QStringLiteral("Launchday")},
        {"markup stays text", QStringLiteral("<b>Bold</b> &amp;"), 1, QStringLiteral("<b>Bold</b> &amp;")},
    };
    for (const Case& c : cases) {
        renderer.data = {};
        renderer.data.menuBarShowActiveTask = true;
        renderer.data.taskName = c.name;
        renderer.data.activeStartTimes = QList<double>(c.timers, secondsAgo(60));
        const MenubarStatusItemRenderer::Row row = renderer.row();
        EXPECT_EQ(row.taskText, c.text) << c.sentence;
        EXPECT_EQ(renderer.toolTip(row), c.text) << c.sentence;
    }
}

TEST_F(MenubarStatusItemRendererTest,
       anEmptyRowShowsTheClockCutOutOfAPillAndRedrawsItEveryMinuteWhileNoTimerRuns) {
    const MenubarStatusItemRenderer::Row row = renderer.row();
    EXPECT_EQ(row.indicator, Indicator::clock);
    const QImage pill = renderer.pillImage(row);
    const int side = MenubarStatusItemRenderer::indicatorSize();
    EXPECT_EQ(pill.height() / pill.devicePixelRatio(), 16);
    EXPECT_EQ(int(pill.width() / pill.devicePixelRatio()), 7 + side + 7);
    // The clock's circle is a hole; the pill around it is solid.
    EXPECT_EQ(pixel(pill, QPointF(7 + side / 2.0, 8 - side / 2.0 + 0.75)).alpha(), 0);
    EXPECT_EQ(pixel(pill, QPointF(3, 8)).alpha(), 255);
    renderer.update();
    EXPECT_TRUE(renderer.isClockTimerActive());
    EXPECT_TRUE(statusItem.toolTip().isEmpty());
    renderer.data.trackerActive = true;
    renderer.update();
    EXPECT_FALSE(renderer.isClockTimerActive());
}

TEST_F(MenubarStatusItemRendererTest, theRingOfATaskColourSplitsAboveTheExpectedTime) {
    renderer.data.activeColor = 0x0000FF;
    renderer.data.menuBarShowDayProgress = true;
    renderer.data.expectedWorkingTime = 28800;
    renderer.data.inactiveTotalTimeToday = 36000;
    const MenubarStatusItemRenderer::Row row = renderer.row();
    ASSERT_EQ(row.indicator, Indicator::colouredRing);
    const QImage pill = renderer.pillImage(row);
    const QColor done = pixel(pill, onRing(0.4));
    const QColor excess = pixel(pill, onRing(0.9));
    EXPECT_GT(done.blue(), 200);
    EXPECT_LT(done.red(), 60);
    EXPECT_GT(excess.red(), 200);
    EXPECT_LT(excess.blue(), 140);
}

TEST_F(MenubarStatusItemRendererTest, aRingWithoutColourIsCutOutAndItsExcessPaintedLive) {
    renderer.data.menuBarShowDayProgress = true;
    renderer.data.expectedWorkingTime = 28800;
    renderer.data.inactiveTotalTimeToday = 36000;
    const MenubarStatusItemRenderer::Row row = renderer.row();
    ASSERT_EQ(row.indicator, Indicator::cutoutRing);
    const QImage pill = renderer.pillImage(row);
    // The done part takes away 40 % of the pill, the excess is drawn over a full hole.
    EXPECT_NEAR(pixel(pill, onRing(0.4)).alphaF(), 0.6, 0.1);
    const QColor excess = pixel(pill, onRing(0.9));
    EXPECT_GT(excess.red(), 200);
    EXPECT_LT(excess.green(), 120);
}

TEST_F(MenubarStatusItemRendererTest, aTaskColourWithoutProgressIsADotAndTextsAreCutOut) {
    renderer.data.activeColor = 0x00FF00;
    renderer.data.menuBarShowDailyTotal = true;
    renderer.data.inactiveTotalTimeToday = 3600;
    const MenubarStatusItemRenderer::Row row = renderer.row();
    ASSERT_EQ(row.indicator, Indicator::dot);
    const QImage pill = renderer.pillImage(row);
    const int side = MenubarStatusItemRenderer::indicatorSize();
    EXPECT_EQ(pixel(pill, QPointF(7 + side / 2.0, 8)), QColor(0, 255, 0));
    int holes = 0;
    for (int x = int((7 + side + 5) * pill.devicePixelRatio());
         x < pill.width() - 14 * pill.devicePixelRatio(); ++x)
        for (int y = 0; y < pill.height(); ++y)
            holes += pill.pixelColor(x, y).alpha() == 0;
    EXPECT_GT(holes, 20) << "the text \"01:00\" is cut out of the pill";
}

TEST_F(MenubarStatusItemRendererTest, theSquareFormShowsTheIndicatorAloneAndTheTextsGoToTheToolTip) {
    renderer.data.activeColor = 0xFF0000;
    renderer.data.menuBarShowActiveTask = true;
    renderer.data.menuBarShowRunningTimer = true;
    renderer.data.taskName = QStringLiteral("Design");
    renderer.data.activeStartTimes = {secondsAgo(600)};
    const MenubarStatusItemRenderer::Row row = renderer.row();
    const QImage square = renderer.squareImage(row);
    EXPECT_EQ(square.width(), square.height());
    EXPECT_EQ(pixel(square, QPointF(32, 32)), QColor(255, 0, 0));
    EXPECT_EQ(pixel(square, QPointF(0.5, 0.5)).alpha(), 0) << "the square's pill is round";
    renderer.update();
    EXPECT_EQ(statusItem.toolTip(), QStringLiteral("Design\n00:10"));
    EXPECT_EQ(statusItem.image().width(), square.width()) << "no watcher on the bus: the X11 tray's square";
}

TEST_F(MenubarStatusItemRendererTest, thePillTakesThePanelsTextColourAndIsRedrawnWhenItChanges) {
    struct Case {
        const char* sentence;
        bool panelFollowsPalette;
        QColor text, window, pill;
    };
    const QColor lightText(0xE8, 0xE8, 0xEA);
    const QColor darkText(0x23, 0x26, 0x29);
    const Case cases[] = {
        {"a light panel's dark text", true, darkText, QColor(0xEF, 0xF0, 0xF1), darkText},
        {"a dark panel's light text", true, lightText, QColor(0x2B, 0x2B, 0x2D), lightText},
        {"a dark panel of its own in a light scheme", false, darkText, QColor(0xEF, 0xF0, 0xF1),
         QColor(Qt::white)},
    };
    renderer.data.menuBarShowDailyTotal = true;
    renderer.data.inactiveTotalTimeToday = 3600;
    renderer.update();
    for (const Case& c : cases) {
        renderer.panelFollowsPalette = [&] { return c.panelFollowsPalette; };
        setTextColor(c.text, c.window);
        // Both forms, and the item that is on show, which the change of palette redraws.
        for (const QImage& image :
             {renderer.pillImage(renderer.row()), renderer.squareImage(renderer.row()), statusItem.image()}) {
            const QColor solid = solidPixel(image);
            EXPECT_EQ(solid.alpha(), 255) << c.sentence;
            EXPECT_EQ(solid.rgb(), c.pill.rgb()) << c.sentence;
        }
    }
}

TEST_F(MenubarStatusItemRendererTest, aTaskAndALongTimeGoOnTwoLinesWhereTheBarIsNarrow) {
    struct Case {
        const char* sentence;
        bool narrow;
        double total;
        bool twoLines;
    };
    // A working day's part makes "1d 01:00" longer than hours and minutes.
    renderer.durationFormatter.configure(true, 8 * 3600, false);
    const Case cases[] = {
        {"hours and minutes stay on one line", true, 3600, false},
        {"a time with its working days goes to two lines", true, 9 * 3600, true},
        {"a wide bar keeps one line", false, 9 * 3600, false},
    };
    renderer.data.menuBarShowActiveTask = true;
    renderer.data.menuBarShowDailyTotal = true;
    renderer.data.taskName = QStringLiteral("Design");
    for (const Case& c : cases) {
        renderer.barIsNarrow = [&] { return c.narrow; };
        renderer.data.inactiveTotalTimeToday = c.total;
        const MenubarStatusItemRenderer::Row row = renderer.row();
        ASSERT_TRUE(row.timeText) << c.sentence;
        EXPECT_EQ(row.twoLines, c.twoLines) << c.sentence << ": " << row.timeText->toStdString();
        const QImage pill = renderer.pillImage(row);
        EXPECT_EQ(pill.height() / pill.devicePixelRatio(), c.twoLines ? 21 : 16) << c.sentence;
    }
    // After two lines, an update with only the ring keeps the taller pill.
    renderer.barIsNarrow = [] { return true; };
    renderer.update();
    EXPECT_EQ(renderer.heightPadding(), 1);
    renderer.data = {};
    renderer.data.menuBarShowDayProgress = true;
    renderer.update();
    EXPECT_EQ(renderer.heightPadding(), 1);
    EXPECT_EQ(renderer.pillImage(renderer.row()).height() / 2, 21);
}

TEST(StatusItemHosts, onlyPlasmasHostShowsTheWideItemAndEveryOtherTrayASquare) {
    const struct {
        const char* sentence;
        bool statusNotifierHost;
        QStringList desktops;
        bool wide;
    } cases[] = {
        {"KDE Plasma's host", true, {QStringLiteral("KDE")}, true},
        {"Xfce's panel fits its items into squares", true, {QStringLiteral("XFCE")}, false},
        {"another desktop's host", true, {QStringLiteral("ubuntu"), QStringLiteral("GNOME")}, false},
        {"an X11 tray on Plasma", false, {QStringLiteral("KDE")}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusItem::drawsWideIcons(c.statusNotifierHost, c.desktops), c.wide) << c.sentence;
}

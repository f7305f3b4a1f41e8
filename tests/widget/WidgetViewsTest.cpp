#include "WidgetFixture.h"

#include "widget/Classes/FiguresWidgetViews.h"
#include "widget/Classes/TimerActivityWidgetView.h"
#include "widget/Classes/VeltWidgetChartView.h"
#include "widget/Classes/VeltWidgetTimerView.h"
#include "widget/Classes/WidgetConfiguration.h"
#include "widget/Classes/WidgetPainting.h"

#include "Plinth/Localization.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <numbers>

namespace {

class WidgetViewsTest : public WidgetFixture {};

TEST_F(WidgetViewsTest, ringTrimsLeaveGapsOnlyBetweenColouredArcs) {
    const double a = 0.11 / std::numbers::pi;
    struct Case {
        double day, timer, over;
        double dayTo, timerFrom, timerTo, overFrom, overTo, trackFrom;
    };
    const QList<Case> cases = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0.5, 0, 0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
        {0.3, 0.2, 0, 0.3 - a, 0.3 + a, 0.5, 0.5, 0.5, 0.5},
        {0.7, 0.1, 0.2, 0.7 - 2 * a, 0.7, 0.8 - a, 0.8 + a, 1.0, 1.0},
        {0.8, 0, 0.2, 0.8 - a, 0.8, 0.8, 0.8 + a, 1.0, 1.0},
        {0, 0.01, 0, 0, 0, 0.01, 0.01, 0.01, 0.01},
        {0.01, 0, 0, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01},
    };
    for (const Case& c : cases) {
        const auto t = VeltWidgetTimerView::ringTrims(a, c.day, c.timer, c.over);
        const std::string at =
            std::to_string(c.day) + "/" + std::to_string(c.timer) + "/" + std::to_string(c.over);
        EXPECT_EQ(t.dayFrom, 0) << at;
        EXPECT_NEAR(t.dayTo, c.dayTo, 1e-9) << at;
        EXPECT_NEAR(t.timerFrom, c.timerFrom, 1e-9) << at;
        EXPECT_NEAR(t.timerTo, c.timerTo, 1e-9) << at;
        EXPECT_NEAR(t.overtimeFrom, c.overFrom, 1e-9) << at;
        EXPECT_NEAR(t.overtimeTo, c.overTo, 1e-9) << at;
        EXPECT_NEAR(t.trackFrom, c.trackFrom, 1e-9) << at;
        EXPECT_EQ(t.trackTo, 1.0) << at;
    }
}

TEST_F(WidgetViewsTest, barGeometryStacksFromTheBottomWithRoomForTheHoursLabel) {
    WidgetModel::BarChartElement element;
    element.bar1 = 0.5;
    element.barBackground = 1;
    auto g = VeltChartBar(element).geometry(QSizeF(20, 100));
    EXPECT_EQ(g.lower, QRectF(0, 56, 20, 44));
    EXPECT_EQ(g.background, QRectF(0, 12, 20, 88));
    EXPECT_EQ(g.hoursLabel, QRectF(-5, 0, 30, 12));

    element.bar2 = 0.25;
    g = VeltChartBar(element).geometry(QSizeF(20, 100));
    EXPECT_DOUBLE_EQ(g.upper.height(), 21.75);
    EXPECT_DOUBLE_EQ(g.upper.bottom(), 55);
    EXPECT_EQ(g.background, QRectF(0, 12, 20, 44));
}

TEST_F(WidgetViewsTest, chartShowsAtMostSevenBarsWithEqualGaps) {
    for (int count : {3, 7, 9}) {
        const QList<WidgetModel::BarChartElement> elements(count);
        const auto rects = VeltWidgetChartView(elements, 0.06).barSlots(QRectF(0, 0, 200, 100));
        ASSERT_EQ(rects.size(), std::min(count, 7));
        for (int i = 1; i < rects.size(); ++i)
            EXPECT_NEAR(rects[i].left() - rects[i - 1].right(), 12, 1e-9);
        EXPECT_NEAR(rects.last().right(), 200, 1e-9);
    }
}

TEST_F(WidgetViewsTest, monthGridShowsAtMostSixWeeksAndDotsScaleWithinTheirCell) {
    for (int count : {35, 42, 43}) {
        const QList<WidgetModel::DotChartElement> elements(count);
        const auto cells = VeltWidgetMonthView(elements).cells(QRectF(0, 0, 140, 120));
        EXPECT_EQ(cells.size(), std::min(count, 42));
        EXPECT_EQ(cells.last().top(), (std::min(count, 42) - 1) / 7 * 20);
    }
    const QRectF cell(0, 0, 20, 31);
    EXPECT_TRUE(VeltWidgetMonthView::dot(cell, 0).isEmpty());
    EXPECT_EQ(VeltWidgetMonthView::dot(cell, 1).width(), 20);
}

TEST_F(WidgetViewsTest, liveTimerOffersFourRecentTasksOnlyWhileNoTimerRuns) {
    TimerActivityWidgetViewData data;
    data.date = at(2026, 3, 11, 10);
    for (int i = 0; i < 5; ++i)
        data.lastTasks.append({QStringLiteral("t%1").arg(i), QStringLiteral("Task"), QStringLiteral("P"), 0});
    const QRectF area(0, 0, 364, 170);
    auto buttons = TimerActivityWidgetView(data).buttons(area);
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[3].taskID, QStringLiteral("t3"));
    EXPECT_LT(buttons[0].rect.top(), buttons[2].rect.top());
    EXPECT_LT(buttons[0].rect.left(), buttons[1].rect.left());

    data.timeStart = at(2026, 3, 11, 9);
    data.taskID = QStringLiteral("running");
    buttons = TimerActivityWidgetView(data).buttons(area);
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0].taskID, QStringLiteral("running"));
    EXPECT_EQ(TimerActivityWidgetView::taskColor(0x1FF8800), QColor(0xFF, 0x88, 0x00));
}

// Glyphs do not scale exactly with the point size: a line is cut only once its font is at the
// smallest size allowed, and what is drawn fits.
TEST_F(WidgetViewsTest, aLineShrinksToItsSmallestSizeBeforeItIsCut) {
    const QFont bold = WidgetPainting::font(WidgetPainting::TextStyle::callout, QFont::Bold);
    const QString text = QStringLiteral("Your workday");
    const double natural = QFontMetricsF(bold).horizontalAdvance(text);
    for (double width = natural; width > natural * 0.4; width -= 0.25) {
        const WidgetPainting::FittedLine line = WidgetPainting::fitLine(text, bold, width, 0.5);
        if (line.font.pointSizeF() > bold.pointSizeF() * 0.5)
            EXPECT_EQ(line.text, text) << "at " << width << " of " << natural;
        EXPECT_LE(QFontMetricsF(line.font).horizontalAdvance(line.text), width) << "at " << width;
    }

    TimerActivityWidgetViewData data;
    data.date = at(2026, 3, 11, 10);
    data.todayWorkingTime = 27000;
    const QRectF area(QPointF(), pixelSize(WidgetSize::medium));
    EXPECT_EQ(TimerActivityWidgetView(data).workingDayLabel(area).text,
              localized(QStringLiteral("LiveActivityYourWorkday")));
    data.lastTasks.append({QStringLiteral("t1"), QStringLiteral("Task"), QStringLiteral("P"), 0});
    EXPECT_EQ(TimerActivityWidgetView(data).workingDayLabel(area).text,
              localized(QStringLiteral("LiveActivityYourWorkday")));
}

// Every kind in both schemes draws its scheme's background, and the sync-disabled model only
// its message.
TEST_F(WidgetViewsTest, viewsDrawInTheirSchemeOnAnImage) {
    setNow(at(2026, 3, 11, 10));
    WidgetModel model = WidgetModel::placeholder();
    for (const bool dark : {false, true}) {
        model.colorScheme = dark ? WidgetAppearance::dark : WidgetAppearance::light;
        QImage image(364, 170, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        TodayTimerWidgetView(model, WidgetSize::medium).paint(painter, image.rect(), !dark);
        painter.end();
        EXPECT_EQ(image.pixelColor(1, 1), dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
        // The ring's track or arcs are drawn at the top of the ring column.
        bool coloured = false;
        for (int y = 10; y < 100 && !coloured; ++y)
            coloured = image.pixelColor(84, y) != image.pixelColor(1, 1);
        EXPECT_TRUE(coloured);
    }
    model.cloudAvailable = false;
    QImage image(170, 170, QImage::Format_ARGB32);
    QPainter painter(&image);
    WeekWidgetView(model).paint(painter, image.rect(), false);
    painter.end();
    bool anyUndertime = false;
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 170; ++x)
            anyUndertime |= image.pixelColor(x, y) == WidgetColors::undertime();
    EXPECT_FALSE(anyUndertime);
}

TEST_F(WidgetViewsTest, placedWidgetFilesReadWithDefaultsForBadValues) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("w.ini"));
    ASSERT_TRUE((PlacedWidget{WidgetKind::month, WidgetColorScheme::dark, QPoint(30, 40)}.write(path)));
    auto read = PlacedWidget::read(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, WidgetKind::month);
    EXPECT_EQ(read->colorScheme, WidgetColorScheme::dark);
    EXPECT_EQ(read->position, QPoint(30, 40));

    ASSERT_TRUE(
        TestSupport::writeFile(path, "[General]\nkind=example.velt.com.iOS.WidgetWeek\ncolorScheme=9\n"));
    read = PlacedWidget::read(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->colorScheme, WidgetColorScheme::unspecified);
    ASSERT_TRUE(TestSupport::writeFile(path, "[General]\nkind=example.velt.com.iOS.WidgetClock\n"));
    EXPECT_FALSE(PlacedWidget::read(path));

    EXPECT_EQ(figuresAppearance(WidgetColorScheme::dark), WidgetAppearance::dark);
    EXPECT_EQ(figuresAppearance(WidgetColorScheme::light), WidgetAppearance::light);
    EXPECT_EQ(figuresAppearance(WidgetColorScheme::unspecified), std::nullopt);
    EXPECT_EQ(figuresAppearance(WidgetColorScheme::automatic), std::nullopt);
    EXPECT_FALSE(widgetColorSchemeFromRawValue(4));
}

} // namespace

#include "WidgetFixture.h"

#include "widget/Classes/FiguresWidgetViews.h"
#include "widget/Classes/TimerActivityWidgetView.h"
#include "widget/Classes/VeltWidgetChartView.h"
#include "widget/Classes/VeltWidgetTimerView.h"
#include "widget/Classes/WidgetChooser.h"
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

// Outside the widget mode a running timer's texts and bar move with the clock between
// snapshots, counting in seconds, or in minutes and in words while the display is dimmed.
TEST_F(WidgetViewsTest, aLiveTimerCountsWithTheClockAndSpeaksInMinutesWhileDimmed) {
    using Mode = TimerActivityWidgetViewData::DisplayMode;
    TimerActivityWidgetViewData data;
    data.date = at(2026, 3, 11, 10);
    data.timeStart = data.date.addSecs(-(3600 + 5 * 60 + 7));
    data.taskID = QStringLiteral("running");
    data.todayTotal = 1800;
    data.todayWorkingTime = 4 * 3600;
    struct Case {
        const char* sentence;
        Mode mode;
        bool dimmed;
        qint64 later;
        QString timer, total;
        int interval;
    };
    const QString hoursMinutes = localized(QStringLiteral("LiveTimerRelativeHoursMinutes"));
    const Case cases[] = {
        {"a live activity counts seconds", Mode::liveActivity, false, 0, "1:05:07", "1:35:07", 1000},
        {"a second later", Mode::liveActivity, false, 1, "1:05:08", "1:35:08", 1000},
        {"the dynamic island too", Mode::dynamicIsland, false, 60, "1:06:07", "1:36:07", 1000},
        {"dimmed, in words by the minute", Mode::liveActivity, true, 60, hoursMinutes.arg(1).arg(6),
         hoursMinutes.arg(1).arg(36), 60000},
        {"the widget shows its snapshot's moment", Mode::widget, false, 600, "01:05", "01:35", 0},
    };
    for (const Case& c : cases) {
        setNow(data.date.addSecs(c.later));
        data.displayMode = c.mode;
        const TimerActivityWidgetView view(data, c.dimmed);
        EXPECT_EQ(view.timerText(), c.timer) << c.sentence;
        EXPECT_EQ(view.dayTotalText(), c.total) << c.sentence;
        EXPECT_EQ(view.refreshInterval(), c.interval) << c.sentence;
    }

    // The bar advances with the clock, and what is drawn moves with it.
    data.displayMode = Mode::liveActivity;
    const auto drawn = [&] {
        QImage image(pixelSize(WidgetSize::medium), QImage::Format_ARGB32);
        QPainter painter(&image);
        TimerActivityWidgetView(data).paint(painter, image.rect(), false);
        return image;
    };
    setNow(data.date);
    const double before = TimerActivityWidgetView(data).dayProgress();
    const QImage first = drawn();
    setNow(data.date.addSecs(1800));
    EXPECT_NEAR(TimerActivityWidgetView(data).dayProgress() - before, 0.125, 1e-9);
    EXPECT_NE(drawn(), first);
    // Without a timer nothing moves.
    data.timeStart.reset();
    EXPECT_EQ(TimerActivityWidgetView(data).timerText(), QStringLiteral("00:00"));
    EXPECT_EQ(TimerActivityWidgetView(data).refreshInterval(), 0);
}

// The today widget comes in both sizes: the chooser offers each kind in each of its sizes with
// a preview, and a placed widget keeps the size it was given.
TEST_F(WidgetViewsTest, theChooserOffersEachSizeWithAPreviewAndAPlacedWidgetKeepsItsSize) {
    setNow(at(2026, 3, 11, 10));
    WidgetChooser chooser;
    QList<std::pair<WidgetKind, WidgetSize>> chosen;
    QObject::connect(&chooser, &WidgetChooser::chosen, [&](WidgetKind kind, WidgetSize size) {
        chosen.append({kind, size});
    });
    chooser.selectKind(WidgetKind::today, WidgetSize::small);
    chooser.accept();
    chooser.selectKind(WidgetKind::today);
    chooser.accept();
    chooser.selectKind(WidgetKind::week, WidgetSize::medium);
    chooser.accept();
    EXPECT_EQ(chosen, (QList<std::pair<WidgetKind, WidgetSize>>{{WidgetKind::today, WidgetSize::small},
                                                                {WidgetKind::today, WidgetSize::medium},
                                                                {WidgetKind::week, WidgetSize::small}}));

    for (const WidgetDescription& description : WidgetDescription::all())
        for (const WidgetSize size : description.supportedSizes) {
            const QImage preview = WidgetChooser::preview(description.kind, size, false);
            EXPECT_EQ(preview.size(), pixelSize(size));
            EXPECT_EQ(preview.pixelColor(1, 1), QColor(Qt::white)) << "the light scheme's background";
            int drawn = 0;
            for (int y = 0; y < preview.height(); y += 2)
                for (int x = 0; x < preview.width(); x += 2)
                    drawn += preview.pixelColor(x, y) != QColor(Qt::white);
            EXPECT_GT(drawn, 50) << description.identifier.toStdString() << " shows its sample figures";
        }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("w.ini"));
    struct Case {
        const char* sentence;
        QByteArray file;
        WidgetSize size;
    };
    const Case cases[] = {
        {"the small today widget", "kind=example.velt.com.iOS.WidgetToday\nsize=small\n", WidgetSize::small},
        {"a file of an earlier version", "kind=example.velt.com.iOS.WidgetToday\n", WidgetSize::medium},
        {"a size the kind does not offer", "kind=example.velt.com.iOS.WidgetWeek\nsize=medium\n",
         WidgetSize::small},
        {"an unknown size", "kind=example.velt.com.iOS.WidgetToday\nsize=huge\n", WidgetSize::medium},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(TestSupport::writeFile(path, "[General]\n" + c.file));
        const auto read = PlacedWidget::read(path);
        ASSERT_TRUE(read) << c.sentence;
        EXPECT_EQ(read->size, c.size) << c.sentence;
        ASSERT_TRUE(read->write(path));
        EXPECT_EQ(PlacedWidget::read(path)->size, c.size) << c.sentence << ", written again";
    }
}

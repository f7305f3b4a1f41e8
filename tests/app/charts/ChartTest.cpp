#include "app/Classes/charts/Chart.h"

#include "ChartsFixture.h"

#include "app/Classes/charts/ChartContentBar.h"
#include "app/Classes/charts/ChartEventAxis.h"
#include "app/Classes/charts/ChartTexts.h"
#include "app/Classes/charts/HorizontalDateAxis.h"
#include "app/Classes/charts/VerticalNumericAxis.h"
#include "app/Classes/settings/DateFormatter.h"

#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/PlatformToolTip.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <limits>
#include <memory>

namespace {

// A bar chart of 1200 × 400 points with 50 points for the value labels and 10 on the right.
class ChartTest : public ChartsFixture {
protected:
    std::unique_ptr<Chart> makeChart(bool withEventAxis = true) {
        std::unique_ptr<Chart> chart(PlatformView::create<Chart>(
            PlatformView::create<ChartContentBar>(), PlatformView::create<HorizontalDateAxis>(12),
            PlatformView::create<VerticalNumericAxis>(12),
            withEventAxis ? PlatformView::create<ChartEventAxis>(true, 12) : nullptr, 50, 10));
        chart->resize(1200, 400);
        chart->chartContent()->setAnimationSpeed(0);
        return chart;
    }
    static void feed(Chart& chart, const QDateTime& start, const QDateTime& end,
                     const QList<ChartElement>& elements, DateGroupingMode grouping = DateGroupingMode::day) {
        chart.setGroupingMode(grouping);
        chart.setStartDate(start);
        chart.setEndDate(end);
        chart.setElements(elements);
        chart.chartContent()->setElements(elements);
        chart.layoutNow();
    }
    static QImage render(Chart& chart) {
        QImage image(chart.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

} // namespace

// One chart fed period after period, as a screen pages: what it counted for one period
// never stays for the next.
TEST_F(ChartTest, SlotsAndFormatsFollowThePeriod) {
    auto chart = makeChart();
    struct Case {
        QDateTime start;
        QDateTime end;
        DateGroupingMode grouping;
        int slots;
        int maxNumberOfDays;
        QString sampleLabel; // of 5 March 2024
    };
    const QString week = localized(QStringLiteral("CalendarWeekShort")) + QStringLiteral(" 10");
    const Case cases[] = {
        {at(2024, 3, 5, 0), at(2024, 3, 5, 23), DateGroupingMode::day, 1, 1, QStringLiteral("5 Tue")},
        {at(2024, 3, 4, 0), at(2024, 3, 10, 23), DateGroupingMode::day, 7, 7, QStringLiteral("5 Tue")},
        {at(2024, 3, 4, 0), at(2024, 3, 11, 23), DateGroupingMode::day, 8, 8, QStringLiteral("5")},
        {at(2024, 2, 1, 0), at(2024, 2, 28, 23), DateGroupingMode::day, 28, 31, QStringLiteral("5")},
        {at(2024, 2, 1, 0), at(2024, 2, 29, 23), DateGroupingMode::day, 29, 31, QStringLiteral("5")},
        {at(2024, 3, 1, 0), at(2024, 3, 31, 23), DateGroupingMode::day, 31, 31, QStringLiteral("5")},
        {at(2024, 3, 1, 0), at(2024, 4, 1, 23), DateGroupingMode::day, 32, 32, QStringLiteral("5")},
        {at(2024, 1, 1, 0), at(2024, 1, 27, 23), DateGroupingMode::day, 27, 27, QStringLiteral("5")},
        {at(2024, 3, 1, 0), at(2024, 3, 31, 23), DateGroupingMode::week, 6, 6, week},
        {at(2024, 1, 1, 0), at(2024, 12, 31, 23), DateGroupingMode::month, 12, 12, QStringLiteral("Mar")},
    };
    for (const Case& c : cases) {
        feed(*chart, c.start, c.end, {element(c.start, 3600)}, c.grouping);
        EXPECT_EQ(chart->slotCount(), c.slots) << c.slots;
        EXPECT_EQ(chart->chartContent()->numberOfDays(), c.slots);
        EXPECT_EQ(chart->chartContent()->maxNumberOfDays(), c.maxNumberOfDays) << c.slots;
        EXPECT_EQ(chart->horizontalAxis()->dates().size(), c.slots);
        EXPECT_EQ(chart->eventAxis()->dates(), chart->horizontalAxis()->dates());
        // The parts share the chart's count of the slots, made again for each period.
        EXPECT_EQ(chart->chartContent()->elementIndex(c.end), c.slots - 1) << c.slots;
        EXPECT_EQ(chart->eventAxis()->elementIndex(c.start), 0) << c.slots;
        if (c.slots > 1) {
            EXPECT_LE(chart->slotLayout().elementWidth, 50);
        }
        EXPECT_EQ(chart->horizontalAxis()->dateFormatter().string(at(2024, 3, 5)), c.sampleLabel) << c.slots;
    }
    feed(*chart, at(2024, 3, 5, 0), at(2024, 3, 5, 23), {element(at(2024, 3, 5), 3600)});
    EXPECT_DOUBLE_EQ(chart->slotLayout().elementWidth, 570);
    EXPECT_DOUBLE_EQ(chart->slotLayout().elementSpacing, 285);
}

TEST_F(ChartTest, NoElementsOrNoSlotShowTheNoDataHintAndHideTheContent) {
    auto chart = makeChart();
    feed(*chart, at(2024, 3, 4, 0), at(2024, 3, 10, 23), {element(at(2024, 3, 5), 3600)});
    EXPECT_FALSE(chart->showNoDataHint());
    EXPECT_FALSE(chart->chartContent()->isHidden());

    feed(*chart, at(2024, 3, 4, 0), at(2024, 3, 10, 23), {});
    EXPECT_TRUE(chart->showNoDataHint());
    EXPECT_TRUE(chart->chartContent()->isHidden());
    EXPECT_EQ(chart->verticalAxis()->maxValue(), std::numeric_limits<double>::min() * 1.1);

    // The end before the start: no slot, nothing divided by it.
    feed(*chart, at(2024, 3, 10, 0), at(2024, 3, 4, 23), {element(at(2024, 3, 5), 3600)});
    EXPECT_TRUE(chart->showNoDataHint());
    EXPECT_EQ(chart->slotCount(), 0);
    EXPECT_TRUE(chart->horizontalAxis()->dates().isEmpty());
    EXPECT_TRUE(std::isfinite(chart->slotLayout().elementSpacing));

    // Not a number: drawn nowhere, and the scale stays finite.
    feed(*chart, at(2024, 3, 4, 0), at(2024, 3, 10, 23),
         {element(at(2024, 3, 5), std::numeric_limits<double>::quiet_NaN())});
    EXPECT_TRUE(std::isfinite(chart->verticalAxis()->maxValue()));
    EXPECT_EQ(static_cast<ChartContentBar*>(chart->chartContent())->barCount(), 0);

    // No room left of the paddings.
    chart->resize(1, 1);
    feed(*chart, at(2024, 3, 4, 0), at(2024, 3, 10, 23), {element(at(2024, 3, 5), 3600)});
    EXPECT_TRUE(chart->showNoDataHint());
    EXPECT_EQ(chart->slotCount(), 0);
    render(*chart);
}

TEST_F(ChartTest, TheEventAxisPushesContentAndScale20PointsDown) {
    for (const bool withEventAxis : {true, false}) {
        auto chart = makeChart(withEventAxis);
        feed(*chart, at(2024, 3, 4, 0), at(2024, 3, 10, 23), {element(at(2024, 3, 5), 3600)});
        const int top = withEventAxis ? 20 : 0;
        const int axisTop = 400 - int(chart->horizontalAxis()->fixedHeight());
        EXPECT_EQ(chart->chartContent()->geometry(), QRect(0, top, 1200, axisTop - top));
        EXPECT_EQ(chart->verticalAxis()->geometry(), chart->chartContent()->geometry());
        EXPECT_EQ(chart->horizontalAxis()->geometry(), QRect(0, axisTop, 1200, 22));
        if (withEventAxis) {
            EXPECT_EQ(chart->eventAxis()->geometry(), QRect(0, 0, 1200, axisTop));
        }
    }
}

TEST_F(ChartTest, TooltipShowsFromTheSecondMoveWithValueAndTotal) {
    auto chart = makeChart();
    ChartElement bar = element(at(2024, 3, 5), 3600, Qt::blue);
    bar.label = QStringLiteral("Design");
    bar.headline = QStringLiteral("Alpha");
    bar.totalValue = 7200;
    ChartElement other = element(at(2024, 3, 7), 1800, Qt::green);
    other.label = QStringLiteral("Review");
    feed(*chart, at(2024, 3, 4, 0), at(2024, 3, 10, 23), {bar, other});
    const QRectF barRect = static_cast<ChartContentBar*>(chart->chartContent())->barRects(1).first();
    const QPointF overBar = barRect.center() + QPointF(0, 20);

    chart->showTooltip(chart->chartContent()->element(barRect.center()), overBar);
    ASSERT_TRUE(chart->chartToolTip());
    EXPECT_TRUE(chart->chartToolTip()->isHidden());

    chart->showTooltip(chart->chartContent()->element(barRect.center()), overBar);
    PlatformToolTip* tooltip = chart->chartToolTip();
    EXPECT_FALSE(tooltip->isHidden());
    EXPECT_EQ(tooltip->label(), QStringLiteral("Design"));
    EXPECT_EQ(tooltip->headline(), QStringLiteral("Alpha"));
    const QString one = formatter.duration->stringFrom(3600, true);
    const QString two = formatter.duration->stringFrom(7200, true);
    EXPECT_EQ(tooltip->sublabel(), localized(QStringLiteral("ChartXofY")).arg(one, two));
    EXPECT_TRUE(tooltip->sublabel().contains(two));

    const QRectF otherRect = static_cast<ChartContentBar*>(chart->chartContent())->barRects(3).first();
    chart->showTooltip(chart->chartContent()->element(otherRect.center()), overBar);
    EXPECT_EQ(tooltip->sublabel(), formatter.duration->stringFrom(1800, true));

    chart->showTooltip(std::nullopt, overBar);
    EXPECT_TRUE(tooltip->isHidden());
    EXPECT_EQ(chart->chartToolTip(), tooltip);

    chart->setShowTooltipSublabel(false);
    chart->showTooltip(chart->chartContent()->element(barRect.center()), overBar);
    EXPECT_EQ(tooltip->sublabel(), formatter.duration->stringFrom(1800, true));
}

TEST_F(ChartTest, ATooltipWiderThanTheChartIsCutToItsWidth) {
    auto chart = makeChart(false);
    chart->resize(120, 200);
    ChartElement bar = element(at(2024, 3, 5), 3600);
    bar.label = QStringLiteral("A very long task name that never fits into a small chart");
    feed(*chart, at(2024, 3, 5, 0), at(2024, 3, 5, 23), {bar});
    chart->showTooltip(bar, QPointF(60, 100));
    chart->showTooltip(bar, QPointF(60, 100));
    EXPECT_EQ(chart->chartToolTip()->width(), 120);
}

TEST_F(ChartTest, PointerAndRightClicksReachTheChartOnlyWithTooltipsOn) {
    auto chart = makeChart();
    feed(*chart, at(2024, 3, 4, 0), at(2024, 3, 10, 23), {element(at(2024, 3, 5), 3600)});
    chart->show();
    QList<QDateTime> clicked;
    chart->setRightClickHandler([&](const QDateTime& date, const QPointF&) { clicked.append(date); });
    const double slotStep = chart->slotLayout().elementWidth + chart->slotLayout().elementSpacing;
    const QPoint overSlot2(int(50 + slotStep * 2 + 10), 200);

    QTest::mouseClick(chart.get(), Qt::RightButton, {}, overSlot2);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first(), chart->horizontalAxis()->dates()[2]);

    QTest::mouseMove(chart.get(), overSlot2);
    QTest::mouseMove(chart.get(), overSlot2 + QPoint(1, 0));
    EXPECT_TRUE(chart->chartToolTip());

    chart->setShowTooltips(false);
    QMouseEvent leave(QEvent::Leave, QPointF(), QPointF(), Qt::NoButton, {}, {});
    QCoreApplication::sendEvent(chart.get(), &leave);
    EXPECT_FALSE(chart->chartToolTip());
    QTest::mouseMove(chart.get(), overSlot2);
    QTest::mouseMove(chart.get(), overSlot2 + QPoint(2, 0));
    EXPECT_FALSE(chart->chartToolTip());
    QTest::mouseClick(chart.get(), Qt::RightButton, {}, overSlot2);
    EXPECT_EQ(clicked.size(), 1);
}

TEST_F(ChartTest, PaintedBarsStandOnTheGridWithTheirTopAtTheValue) {
    auto chart = makeChart(false);
    feed(*chart, at(2024, 3, 4, 0), at(2024, 3, 10, 23),
         {element(at(2024, 3, 5), 3600, QColor(0x4465F9)), element(at(2024, 3, 5), 3600, QColor(0xE8950C)),
          element(at(2024, 3, 8), 3600, QColor(0x4465F9))});
    const QImage image = render(*chart);
    const QRect content = chart->chartContent()->geometry();
    const double h = content.height();
    // Slot 1 holds 2 h of 2.2 h on the scale: the top bar's top at 1/11 of the height.
    const double step = chart->slotLayout().elementWidth + chart->slotLayout().elementSpacing;
    const int x = int(50 + step + chart->slotLayout().elementWidth / 2);
    const int top = content.top() + int(std::ceil(h / 11.0));
    EXPECT_EQ(image.pixelColor(x, top + 2), QColor(0xE8950C));
    EXPECT_NE(image.pixelColor(x, top - 2), QColor(0xE8950C));
    EXPECT_EQ(image.pixelColor(x, content.bottom() - 2), QColor(0x4465F9));
    // Slot 4 holds 1 h: its top at half the height plus a tenth of the scale.
    const int x4 = int(50 + step * 4 + chart->slotLayout().elementWidth / 2);
    const int top4 = content.top() + int(std::ceil(h * 1.2 / 2.2));
    EXPECT_EQ(image.pixelColor(x4, top4 + 2), QColor(0x4465F9));
    EXPECT_NE(image.pixelColor(x4, top4 - 2), QColor(0x4465F9));
}

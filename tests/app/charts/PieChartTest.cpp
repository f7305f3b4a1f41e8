#include "app/Classes/charts/PieChart.h"
#include "app/Classes/charts/PieChartWithLegend.h"
#include "app/Classes/charts/PieLegendChart.h"

#include "ChartViewFixture.h"

#include "app/Classes/controls/NamedColors.h"

#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/PlatformToolTip.h"

#include <limits>
#include <memory>

namespace {

BasicChartElement slice(double value, const QColor& color, const QString& label = {}) {
    BasicChartElement element;
    element.value = value;
    element.color = color;
    element.label = label;
    element.headline = label + QStringLiteral(" headline");
    return element;
}

} // namespace

class PieChartTest : public ChartViewFixture {
protected:
    void SetUp() override {
        ChartViewFixture::SetUp();
        chart.reset(PlatformView::create<PieChartWithLegend>());
        chart->resize(500, 200);
        chart->setAnimated(false);
        chart->pieChart()->setAnimated(false);
    }

    QList<PieChartGeometry::Arc> arcs() const { return chart->pieChart()->arcs(); }

    std::unique_ptr<PieChartWithLegend> chart;
    const QColor red{0xE0, 0x20, 0x20};
    const QColor blue{0x20, 0x40, 0xE0};
    const QColor green{0x20, 0xC0, 0x40};
};

TEST_F(PieChartTest, thePieSitsLeftOfTheLegendAndBothGiveWayToTheHintWithoutShares) {
    chart->setElements({slice(3600, red)});
    layOut(*chart);
    EXPECT_EQ(chart->pieChart()->geometry(), QRect(0, 0, 200, 200));
    EXPECT_EQ(chart->legendChart()->geometry(), QRect(220, 0, 280, 200));
    chart->resize(300, 400);
    layOut(*chart);
    EXPECT_EQ(chart->pieChart()->geometry(), QRect(0, 140, 120, 120));

    chart->setElements({});
    layOut(*chart);
    EXPECT_TRUE(chart->showNoDataHint());
    EXPECT_TRUE(chart->pieChart()->showNoDataHint());
    EXPECT_TRUE(chart->pieChart()->isHidden());
    EXPECT_TRUE(chart->legendChart()->isHidden());
}

TEST_F(PieChartTest, arcsRunClockwiseFromTwelveAndLeaveNoNumbersOut) {
    chart->setElements({slice(3600, red), slice(std::numeric_limits<double>::quiet_NaN(), green),
                        slice(3600, blue), slice(7200, green)});
    layOut(*chart);
    const QList<PieChartGeometry::Arc> shown = arcs();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_NEAR(shown[0].end, 0.25, 1e-9);
    EXPECT_NEAR(shown[1].end, 0.5, 1e-9);
    EXPECT_NEAR(shown[2].end, 1.0, 1e-9);
    EXPECT_EQ(chart->legendChart()->elements().size(), 3);

    // The ring of the 200-point pie lies between radii 70 and 100 around (100, 100).
    const QImage image = paint(*chart);
    EXPECT_EQ(image.pixelColor(110, 15), red) << "the ring starts at twelve o'clock";
    EXPECT_EQ(image.pixelColor(160, 160), blue);
    EXPECT_EQ(image.pixelColor(15, 100), green);
    EXPECT_EQ(image.pixelColor(90, 15), green) << "the last arc ends at twelve o'clock";
}

TEST_F(PieChartTest, arcsComeAndGoWithTheirElementsAndNewOnesGrowFromTheEndOfTheLast) {
    chart->setElements({slice(3600, red), slice(3600, blue), slice(7200, green)});
    layOut(*chart);
    chart->setElements({slice(3600, red), slice(3600, blue)});
    layOut(*chart);
    EXPECT_EQ(arcs().size(), 2);

    chart->pieChart()->setAnimated(true);
    chart->setElements({slice(3600, red), slice(3600, blue), slice(7200, green)});
    layOut(*chart);
    ASSERT_EQ(arcs().size(), 3);
    EXPECT_NEAR(arcs()[2].start, 1.0, 1e-9) << "collapsed at the end of the second arc";
    EXPECT_NEAR(arcs()[2].end, 1.0, 1e-9);
    EXPECT_TRUE(chart->pieChart()->isAnimating());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !chart->pieChart()->isAnimating(); }, 2000));
    EXPECT_NEAR(arcs()[1].end, 0.25 + 0.25, 1e-9);
    EXPECT_NEAR(arcs()[2].start, 0.5, 1e-9);
    EXPECT_NEAR(arcs()[2].end, 1.0, 1e-9);
}

TEST_F(PieChartTest, theTooltipShowsTheArcUnderThePointerFromTheSecondMove) {
    chart->setElements({slice(3600, red, "Design"), slice(3600, blue, "Build"), slice(7200, green, "Test")});
    layOut(*chart);
    PieChart& pie = *chart->pieChart();
    mouse(pie, QEvent::MouseMove, {195, 100});
    auto* tooltip = pie.findChild<PlatformToolTip*>();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->isHidden()) << "the first move only prepares it";
    mouse(pie, QEvent::MouseMove, {195, 100});
    EXPECT_FALSE(tooltip->isHidden());
    EXPECT_EQ(tooltip->label(), "Design") << "three o'clock is where the first arc ends";
    EXPECT_EQ(tooltip->headline(), "Design headline");
    EXPECT_EQ(tooltip->sublabel(), formatter.duration->stringFrom(3600, true));
    mouse(pie, QEvent::MouseMove, {100, 195});
    EXPECT_EQ(tooltip->label(), "Build");
    mouse(pie, QEvent::MouseMove, {100, 100});
    EXPECT_TRUE(tooltip->isHidden()) << "the hole of the ring";
}

TEST_F(PieChartTest, aLegendWithoutRoomSumsTheRestUnderOther) {
    PieLegendChart& legend = *chart->legendChart();
    QList<BasicChartElement> elements;
    for (int i = 0; i < 12; ++i)
        elements.append(slice(100 * (i + 1), red, QStringLiteral("Task %1").arg(i + 1)));
    chart->setElements(elements);
    // Five lines of entries and two columns of 240.
    const double line = PieLegendChart::lineHeight();
    legend.resize(500, int(std::ceil(7 * line + 6 * 8)));
    ASSERT_EQ(legend.layout().rows, 5);
    ASSERT_EQ(legend.layout().columns, 2);
    const QList<BasicChartElement> shown = legend.shownElements();
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown[8].label, "Task 9");
    EXPECT_EQ(shown.last().label, localized("ChartTasksOther"));
    EXPECT_EQ(shown.last().value, 1000 + 1100 + 1200);
    EXPECT_EQ(shown.last().color, NamedColors::named("taskBackgroundColor_macOS"));

    // Too low for any line: one row, and painting ends.
    legend.resize(500, 4);
    EXPECT_EQ(legend.layout().rows, 1);
    EXPECT_EQ(legend.shownElements().size(), 2);
    paint(legend);
}

TEST_F(PieChartTest, theTotalInTheRingShrinksToFitAndNeverBelowItsFloor) {
    chart->setShowRevenue(true);
    chart->setElements({slice(123456789.5, red)});
    layOut(*chart);
    const QImage wide = paint(*chart);
    chart->resize(20, 20);
    layOut(*chart);
    paint(*chart);
    EXPECT_EQ(chart->pieChart()->width(), 8);
    EXPECT_EQ(wide.pixelColor(110, 15), red);
}

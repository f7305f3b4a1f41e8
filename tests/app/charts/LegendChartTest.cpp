#include "app/Classes/charts/LegendChart.h"

#include "ChartViewFixture.h"

#include <limits>
#include <memory>

namespace {

BasicChartElement row(double value, const QColor& color, bool isTitle = false) {
    BasicChartElement element;
    element.value = value;
    element.color = color;
    element.isTitle = isTitle;
    element.label = isTitle ? QStringLiteral("Category") : QStringLiteral("Project");
    return element;
}

} // namespace

class LegendChartTest : public ChartViewFixture {
protected:
    void SetUp() override {
        ChartViewFixture::SetUp();
        chart.reset(PlatformView::create<LegendChart>());
        chart->resize(600, 300);
    }

    // Lays out and lets the bars reach their widths.
    void settle() {
        layOut(*chart);
        ASSERT_TRUE(TestSupport::waitUntil([this] { return !chart->isAnimating(); }, 2000));
    }

    std::unique_ptr<LegendChart> chart;
    const QColor red{0xE0, 0x20, 0x20};
    const QColor blue{0x20, 0x40, 0xE0};
};

TEST_F(LegendChartTest, barsShowEachRowsShareUnderItsTitle) {
    chart->setElements({row(0, red, true), row(2700, red), row(900, blue), row(-600, blue),
                        row(std::numeric_limits<double>::quiet_NaN(), blue), row(0, red, true), row(0, red)});
    settle();
    const QList<QRectF> tracks = chart->trackRects();
    const QList<QRectF> bars = chart->barRects();
    ASSERT_EQ(bars.size(), 7);
    const double full = tracks[0].width();
    EXPECT_NEAR(full, 600 - chart->mainTextWidth() - chart->valueTextWidth() - 16, 1e-9);
    EXPECT_NEAR(bars[1].width(), full * 0.75, 1e-6);
    EXPECT_NEAR(bars[2].width(), full * 0.25, 1e-6);
    for (int i : {3, 4, 6})
        EXPECT_EQ(bars[i].width(), 2) << "row " << i;
    EXPECT_NEAR(bars[0].width(), 2, 1e-9) << "a title's value counts against the same total";
    const double step = LegendChart::rowHeight() + 8;
    EXPECT_EQ(bars[0].y(), 6) << "no gap above a first title";
    EXPECT_NEAR(bars[5].y(), 5 * step + 24 + 6, 1e-9) << "a later title has 24 points above it";

    const QImage image = paint(*chart);
    const QPointF middle = bars[1].center();
    EXPECT_EQ(image.pixelColor(middle.toPoint()), red);
    EXPECT_EQ(image.pixelColor(QPointF(bars[2].right() - 3, bars[2].center().y()).toPoint()), blue);
}

TEST_F(LegendChartTest, aResizeMovesBarsAtOnceAndNewRowsGrowFromTheLastWidths) {
    chart->setElements({row(3600, red), row(3600, blue)});
    settle();
    const double before = chart->barRects()[0].width();
    chart->resize(400, 300);
    layOut(*chart);
    EXPECT_FALSE(chart->isAnimating());
    EXPECT_LT(chart->barRects()[0].width(), before);

    chart->setElements({row(3600, red)});
    layOut(*chart);
    ASSERT_EQ(chart->barRects().size(), 1) << "the surplus bar leaves";
    EXPECT_TRUE(chart->isAnimating());
    EXPECT_NEAR(chart->barRects()[0].width(), before, 1e-6) << "from the width the last animation reached";
    settle();
    EXPECT_NEAR(chart->barRects()[0].width(), chart->trackRects()[0].width(), 1e-6);
}

TEST_F(LegendChartTest, noRowsShowTheHintAndWideLabelsTakeHalfTheWidth) {
    chart->setElements({});
    layOut(*chart);
    EXPECT_TRUE(chart->barRects().isEmpty());
    EXPECT_TRUE(chart->showNoDataHint());

    BasicChartElement wide = row(3600, red);
    wide.label = QString(200, QLatin1Char('W'));
    chart->setElements({wide});
    layOut(*chart);
    EXPECT_FALSE(chart->showNoDataHint());
    EXPECT_EQ(chart->mainTextWidth(), 300);
}

TEST_F(LegendChartTest, theCellHeightCountsRowsTitlesAndTheirGaps) {
    EXPECT_EQ(LegendChart::height({}, 1, false), LegendChart::rowHeight() + 88);
}

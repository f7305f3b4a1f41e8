#include "app/Classes/charts/ChartContentBar.h"
#include "app/Classes/charts/ChartContentLine.h"

#include "ChartsFixture.h"

#include <limits>
#include <memory>

namespace {

// A week of day slots from Monday 4 March 2024, 50 points wide and 10 apart after 50 points
// of padding, on a 200-point high scale from 0 to 10.
class ChartContentTest : public ChartsFixture {
protected:
    template <class C> void configure(C& content, int slots = 7) {
        content.resize(700, 200);
        content.setStartDate(at(2024, 3, 4, 0));
        content.setEndDate(at(2024, 3, 4, 23).addDays(slots - 1));
        content.setNumberOfDays(slots);
        content.setMaxNumberOfDays(slots);
        content.setLeftPadding(50);
        content.setElementWidth(50);
        content.setElementSpacing(10);
        content.setMinValue(0);
        content.setMaxValue(10);
        content.setAnimationSpeed(0);
    }
    static QDateTime day(int index) { return at(2024, 3, 4 + index, 10); }
};

} // namespace

TEST_F(ChartContentTest, BarsOfOneSlotStackInElementOrderAndOthersAreLeftOut) {
    std::unique_ptr<ChartContentBar> bars(PlatformView::create<ChartContentBar>());
    configure(*bars);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    bars->setElements({element(day(1), 2, Qt::red), element(day(1), 3, Qt::blue),
                       element(day(3), 5, Qt::green), element(at(2024, 3, 3, 10), 4), element(day(4), nan),
                       element(day(5), 0, Qt::black), ChartElement()});
    bars->layoutNow();

    EXPECT_EQ(bars->barRects(1), (QList<QRectF>{QRectF(110, 160, 50, 40), QRectF(110, 100, 50, 60)}));
    EXPECT_EQ(bars->barRects(3), (QList<QRectF>{QRectF(230, 100, 50, 100)}));
    EXPECT_TRUE(bars->barRects(4).isEmpty());
    // The zero bar exists but hits nothing.
    EXPECT_EQ(bars->barRects(5), (QList<QRectF>{QRectF(350, 200, 50, 0)}));
    EXPECT_EQ(bars->barCount(), 4);
    EXPECT_EQ(bars->element(QPointF(130, 120))->color, QColor(Qt::blue));
    EXPECT_EQ(bars->element(QPointF(130, 170))->color, QColor(Qt::red));
    EXPECT_FALSE(bars->element(QPointF(130, 90)));
    EXPECT_FALSE(bars->element(QPointF(370, 200)));
    EXPECT_TRUE(bars->stacksValues());
}

TEST_F(ChartContentTest, ASingleSlotBarStandsCentredAfterOneSpacing) {
    std::unique_ptr<ChartContentBar> bars(PlatformView::create<ChartContentBar>());
    configure(*bars, 1);
    bars->setElementWidth(320);
    bars->setElementSpacing(160);
    bars->setElements({element(day(0), 10)});
    bars->layoutNow();
    EXPECT_EQ(bars->barRects(0), (QList<QRectF>{QRectF(210, 0, 320, 200)}));
}

TEST_F(ChartContentTest, FewerBarsInASlotKeepTheBottomOneAndCollapseTheRest) {
    std::unique_ptr<ChartContentBar> bars(PlatformView::create<ChartContentBar>());
    configure(*bars);
    bars->setElements({element(day(2), 2), element(day(2), 2), element(day(2), 2)});
    bars->layoutNow();
    ASSERT_EQ(bars->barCount(), 3);

    // Without animation the surplus goes at once.
    bars->setElements({element(day(2), 4)});
    bars->layoutNow();
    EXPECT_EQ(bars->barCount(), 1);
    EXPECT_EQ(bars->barRects(2), (QList<QRectF>{QRectF(170, 120, 50, 80)}));

    // Animated, the surplus collapses onto the new top and then goes.
    bars->setElements({element(day(2), 2), element(day(2), 2), element(day(2), 2)});
    bars->layoutNow();
    bars->setAnimationSpeed(0.05);
    bars->setElements({element(day(2), 1)});
    bars->layoutNow();
    EXPECT_EQ(bars->barCount(), 3);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return bars->barCount() == 1; }, 2000));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return bars->barRects(2) == QList<QRectF>{QRectF(170, 180, 50, 20)}; }, 2000));
}

TEST_F(ChartContentTest, ANewAnimatedBarGrowsFromTheBottomEdge) {
    std::unique_ptr<ChartContentBar> bars(PlatformView::create<ChartContentBar>());
    configure(*bars);
    bars->setAnimationSpeed(0.1);
    bars->setElements({element(day(0), 5)});
    bars->layoutNow();
    ASSERT_EQ(bars->barRects(0).size(), 1);
    EXPECT_EQ(bars->barRects(0).first(), QRectF(50, 200, 50, 0));
    // The owner's next pass, with no new elements, neither cuts the growth short nor loses
    // its new geometry.
    bars->setElementWidth(40);
    bars->layoutNow();
    EXPECT_EQ(bars->barRects(0).first(), QRectF(50, 200, 50, 0));
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return bars->barRects(0).first() == QRectF(50, 100, 40, 100); }, 2000));
}

TEST_F(ChartContentTest, NewElementsDuringAnAnimationTakeTheBarsOver) {
    std::unique_ptr<ChartContentBar> bars(PlatformView::create<ChartContentBar>());
    configure(*bars);
    bars->setAnimationSpeed(0.15);
    bars->setElements({element(day(0), 5), element(day(1), 5)});
    bars->layoutNow();
    TestSupport::spinFor(40);
    bars->setElements({element(day(0), 2)});
    bars->layoutNow();
    // The first pass ends before the second; neither it nor its end moves the bar again.
    TestSupport::spinFor(400);
    EXPECT_EQ(bars->barRects(0), (QList<QRectF>{QRectF(50, 160, 50, 40)}));
    EXPECT_EQ(bars->barCount(), 1);
}

TEST_F(ChartContentTest, FilledSeriesStackWithTheHighestIdAtTheBottom) {
    std::unique_ptr<ChartContentLine> area(PlatformView::create<ChartContentLine>(true));
    configure(*area, 3);
    area->setElements(
        {element(day(0), 2, Qt::red, 1), element(day(0), 3, Qt::blue, 2), element(day(5), 9, Qt::blue, 2)});
    area->layoutNow();

    EXPECT_EQ(area->sortedUniqueIDs(), (QList<int>{2, 1}));
    // Every slot has a point; empty ones sit on the bottom edge.
    EXPECT_EQ(area->seriesPoints(2), (QList<QPointF>{{75, 140}, {135, 200}, {195, 200}}));
    EXPECT_EQ(area->seriesPoints(1), (QList<QPointF>{{75, 100}, {135, 200}, {195, 200}}));
    ASSERT_EQ(area->elementRects().size(), 2);
    EXPECT_EQ(area->elementRects()[0].rect, QRectF(45, 140, 60, 60));
    EXPECT_EQ(area->elementRects()[1].rect, QRectF(45, 100, 60, 40));
    EXPECT_EQ(area->element(QPointF(60, 120))->color, QColor(Qt::red));
    // Lowest id drawn first, so the bottom band (highest id) is drawn over the others.
    EXPECT_EQ(area->drawingOrder(), (QList<int>{1, 2}));
    EXPECT_TRUE(area->stacksValues());
}

TEST_F(ChartContentTest, LineSeriesTakeOnlyTheirElementsAndHitAFifthOfTheHeight) {
    std::unique_ptr<ChartContentLine> lines(PlatformView::create<ChartContentLine>(false));
    configure(*lines, 31);
    lines->setElements({element(day(0), 5, Qt::red, 1), element(day(2), 10, Qt::red, 1),
                        element(at(2024, 2, 1), 3, Qt::red, 1), element(day(1), 1, Qt::green, 4)});
    lines->layoutNow();
    EXPECT_EQ(lines->seriesPoints(1), (QList<QPointF>{{75, 100}, {195, 0}}));
    EXPECT_EQ(lines->seriesPoints(4), (QList<QPointF>{{135, 180}}));
    EXPECT_EQ(lines->elementRects().size(), 3);
    // Highest id first.
    EXPECT_EQ(lines->elementRects()[0].rect, QRectF(105, 180 - 20, 60, 40));
    EXPECT_EQ(lines->elementRects()[1].rect, QRectF(45, 100 - 20, 60, 40));
    EXPECT_FALSE(lines->stacksValues());

    lines->setElements({});
    lines->layoutNow();
    EXPECT_TRUE(lines->drawingOrder().isEmpty());
    EXPECT_FALSE(lines->element(QPointF(75, 100)));
}

TEST_F(ChartContentTest, GoneSeriesFadeOntoTheBottomEdgeBeforeTheyGo) {
    std::unique_ptr<ChartContentLine> lines(PlatformView::create<ChartContentLine>(false));
    configure(*lines);
    lines->setElements({element(day(0), 5, Qt::red, 1), element(day(1), 5, Qt::red, 1)});
    lines->layoutNow();
    lines->setAnimationSpeed(0.05);
    lines->setElements({element(day(0), 5, Qt::blue, 2)});
    lines->layoutNow();
    lines->layoutNow();
    EXPECT_EQ(lines->drawingOrder(), (QList<int>{1, 2}));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return lines->drawingOrder() == QList<int>{2}; }, 2000));
    EXPECT_EQ(lines->seriesPoints(2), (QList<QPointF>{{75, 100}}));
}

TEST_F(ChartContentTest, CurvesTurnAtMidpointsAndLeaveEveryPointLevel) {
    EXPECT_TRUE(ChartContentLine::makePath({}, true, 100).isEmpty());
    EXPECT_EQ(ChartContentLine::makePath({{5, 5}}, false, 100).elementCount(), 1);
    const QPainterPath straight = ChartContentLine::makePath({{0, 50}, {10, 0}}, false, 100);
    ASSERT_EQ(straight.elementCount(), 2);
    EXPECT_TRUE(straight.elementAt(1).isLineTo());

    const QList<QPointF> points{{0, 100}, {20, 0}, {40, 60}};
    const QPainterPath curve = ChartContentLine::makePath(points, false, 100);
    // Two quadratic pieces per pair, each a cubic of three elements.
    ASSERT_EQ(curve.elementCount(), 1 + 4 * 3);
    const auto endOf = [&](int piece) { return QPointF(curve.elementAt(3 * piece + 3)); };
    EXPECT_EQ(endOf(0), QPointF(10, 50));
    EXPECT_EQ(endOf(1), points[1]);
    EXPECT_EQ(endOf(2), QPointF(30, 30));
    EXPECT_EQ(endOf(3), points[2]);
    // The handles next to each data point lie level with it.
    EXPECT_DOUBLE_EQ(curve.elementAt(1).y, 100);
    EXPECT_DOUBLE_EQ(curve.elementAt(5).y, 0);
    EXPECT_DOUBLE_EQ(curve.elementAt(7).y, 0);
    EXPECT_DOUBLE_EQ(curve.elementAt(11).y, 60);

    // Points closer than a few pixels are joined straight, curves stay between the others.
    const QPainterPath dense = ChartContentLine::makePath({{0, 100}, {2, 0}, {5, 60}, {25, 10}}, false, 100);
    ASSERT_EQ(dense.elementCount(), 1 + 1 + 1 + 2 * 3);
    EXPECT_TRUE(dense.elementAt(1).isLineTo());
    EXPECT_TRUE(dense.elementAt(2).isLineTo());
    EXPECT_EQ(QPointF(dense.elementAt(2)), QPointF(5, 60));
    EXPECT_EQ(dense.elementAt(3).type, QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(dense.elementAt(8)), QPointF(25, 10));

    // Filled, the shape closes along the bottom edge.
    const QPainterPath filled = ChartContentLine::makePath({{0, 80}, {20, 0}, {40, 60}}, true, 100);
    ASSERT_EQ(filled.elementCount(), 1 + 4 * 3 + 3);
    EXPECT_EQ(QPointF(filled.elementAt(13)), QPointF(40, 100));
    EXPECT_EQ(QPointF(filled.elementAt(14)), QPointF(0, 100));
    EXPECT_EQ(QPointF(filled.elementAt(15)), QPointF(0, 80));
}

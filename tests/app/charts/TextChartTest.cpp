#include "app/Classes/charts/TextChart.h"

#include "ChartViewFixture.h"

#include <QtGui/QGuiApplication>

#include <limits>
#include <memory>

namespace {

TextChartElement figure(double value, TextChartElement::State state = TextChartElement::State::neutral) {
    TextChartElement element;
    element.value = value;
    element.state = state;
    element.label = QStringLiteral("Hours");
    element.formatter = [](double shown) { return std::optional<QString>(QString::number(shown, 'f', 0)); };
    return element;
}

} // namespace

class TextChartTest : public ChartViewFixture {
protected:
    void SetUp() override {
        ChartViewFixture::SetUp();
        chart.reset(PlatformView::create<TextChart>());
        chart->resize(1080, 100);
    }

    QStringList texts() const {
        QStringList result;
        for (const TextChartView* view : chart->views())
            result.append(view->figureText());
        return result;
    }
    void stepTo(double progress) {
        while (chart->progress() < progress)
            chart->animationStep();
    }

    std::unique_ptr<TextChart> chart;
};

TEST_F(TextChartTest, figuresFillTheGridAndCellsFollowTheirNumber) {
    chart->setElements({figure(1), figure(2), figure(3), figure(4), figure(5)});
    layOut(*chart);
    ASSERT_EQ(chart->views().size(), 5);
    EXPECT_EQ(chart->views()[4]->geometry(), QRect(880, 0, 200, 100));
    chart->resize(340, 340);
    layOut(*chart);
    EXPECT_EQ(chart->views()[4]->geometry(), QRect(120, 170, 100, 170));
    chart->setElements({figure(1)});
    layOut(*chart);
    EXPECT_EQ(chart->views().size(), 1);
    EXPECT_EQ(chart->findChildren<TextChartView*>().size(), 1);
}

TEST_F(TextChartTest, figuresCountUpFromTheOnesShownBefore) {
    chart->setElements({figure(1000), figure(2000)});
    layOut(*chart);
    EXPECT_EQ(texts(), (QStringList{"0", "0"}));
    chart->animationStep();
    EXPECT_EQ(texts(), (QStringList{"175", "350"}));
    stepTo(1);
    EXPECT_EQ(texts(), (QStringList{"1000", "2000"}));

    chart->setElements({figure(2000), figure(1000)});
    layOut(*chart);
    chart->startAnimation();
    EXPECT_EQ(texts(), (QStringList{"1000", "2000"})) << "the new count starts from what was shown";
    chart->animationStep();
    EXPECT_EQ(texts(), (QStringList{"1175", "1825"}));
}

TEST_F(TextChartTest, disabledMissingAndAdditionalFiguresReadAsTheyShould) {
    TextChartElement disabled = figure(1000, TextChartElement::State::disabled);
    TextChartElement withAdditional = figure(1000);
    withAdditional.additionalValue = 3000;
    TextChartElement unformatted = figure(1000);
    unformatted.formatter = nullptr;
    unformatted.additionalValue = 3000;
    TextChartElement notANumber = figure(std::numeric_limits<double>::quiet_NaN());
    chart->setElements({disabled, withAdditional, unformatted, notANumber});
    layOut(*chart);
    chart->animationStep();
    EXPECT_EQ(texts(), (QStringList{"-", "175/3000", "/", ""}));
    EXPECT_EQ(TextChartElement::stateFromRaw(3), TextChartElement::State::disabled);
    EXPECT_EQ(TextChartElement::stateFromRaw(4), std::nullopt);
}

TEST_F(TextChartTest, theCountUpRunsOnlyInAWindowAndALayoutDoesNotRestartIt) {
    chart->setElements({figure(1000)});
    layOut(*chart);
    chart->startAnimation();
    EXPECT_FALSE(chart->isAnimating()) << "no window, no display to drive it";

    chart->show();
    chart->startAnimation();
    ASSERT_TRUE(chart->isAnimating());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return chart->progress() > 0.3; }, 3000));
    const double running = chart->progress();
    chart->setElements({figure(4000)});
    layOut(*chart);
    chart->startAnimation();
    EXPECT_GE(chart->progress(), running) << "the running count-up goes on";
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !chart->isAnimating(); }, 3000));
    EXPECT_EQ(texts(), (QStringList{"4000"}));
}

TEST_F(TextChartTest, captionsShrinkInLowCellsAndTinyCellsStillEnd) {
    TextChartElement long_ = figure(123456789);
    long_.label = QStringLiteral("Tracked time of all members in the selected period, billed and unbilled");
    chart->resize(200, 60);
    chart->setElements({long_});
    layOut(*chart);
    stepTo(1);
    const TextChartView& cell = *chart->views()[0];
    EXPECT_LT(cell.captionFontSize(), 16);
    EXPECT_LT(cell.figureFontSize(), 40);
    chart->resize(3, 3);
    layOut(*chart);
    EXPECT_EQ(chart->views()[0]->figureFontSize(), 6);
    EXPECT_EQ(chart->views()[0]->captionFontSize(), 6);
    paint(*chart);
}

TEST_F(TextChartTest, aFigureKeepsItsSignAndUnitInPlaceInARightToLeftWindow) {
    // A sign, a clock time and a unit hold no right-to-left letter: the window's direction
    // must not move the sign or the unit to the other side.
    TextChartElement element = figure(-5415);
    element.formatter = [](double) { return std::optional<QString>(QStringLiteral("\u221290:15 mi")); };
    chart->setElements({element});
    layOut(*chart);
    stepTo(1);
    TextChartView* view = chart->views().first();
    const QImage leftToRight = view->grab().toImage();
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    view->setViewNeedsRedraw(true);
    const QImage rightToLeft = view->grab().toImage();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(rightToLeft, leftToRight);
}

TEST_F(TextChartTest, aCellPaintedAgainShowsItsCurrentCaptionAtItsCurrentWidth) {
    // Each cell is painted once before the change, then compared with a new cell that only
    // ever saw the changed state.
    struct Case {
        const char* what;
        QString caption;
        QSize size;
    };
    const Case cases[] = {
        {"another caption", QStringLiteral("Breaks"), QSize(200, 100)},
        {"a narrower cell that wraps the caption", QStringLiteral("Hours"), QSize(30, 100)},
    };
    for (const Case& c : cases) {
        TextChartView shown;
        shown.resize(200, 100);
        shown.setProgress(1);
        shown.setElement(figure(8));
        paint(shown);
        TextChartElement changed = figure(8);
        changed.label = c.caption;
        shown.setElement(changed);
        shown.resize(c.size);

        TextChartView fresh;
        fresh.resize(c.size);
        fresh.setProgress(1);
        fresh.setElement(changed);
        EXPECT_EQ(paint(shown), paint(fresh)) << c.what;
    }
}

#include "PlinthWidgets/PlatformView.h"
#include "PlinthWidgets/PlatformToolTip.h"

#include "support/TestSupport.h"
#include "WidgetEvents.h"

#include <gtest/gtest.h>

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace {

// Records the hooks in the order they are called.
class RecordingView : public PlatformView {
public:
    QStringList calls;
    int setups = 0;

protected:
    void setupViews() override { ++setups; }
    void redraw(QPainter& painter) override {
        calls << QStringLiteral("redraw");
        painter.fillRect(rect(), Qt::red);
    }
    void layoutViews() override { calls << QStringLiteral("layout"); }
    void clickedAt(const QPointF& p) override {
        calls << QStringLiteral("click %1,%2").arg(p.x()).arg(p.y());
    }
    void rightClickedAt(const QPointF& p) override {
        calls << QStringLiteral("right %1,%2").arg(p.x()).arg(p.y());
    }
    void movedTo(const QPointF& p) override { calls << QStringLiteral("moved %1,%2").arg(p.x()).arg(p.y()); }
    void moveEnded() override { calls << QStringLiteral("ended"); }
};

// A plain widget behind the view that notes presses reaching it.
class Backdrop : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class PlatformViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        backdrop.resize(300, 200);
        view = PlatformView::create<RecordingView>();
        view->setParent(&backdrop);
        view->setGeometry(50, 50, 100, 80);
        backdrop.show();
        QCoreApplication::processEvents();
        view->calls.clear();
    }
    Backdrop backdrop;
    RecordingView* view = nullptr;
};

} // namespace

TEST_F(PlatformViewTest, ANewViewIsSetUpOnceAndQuiet) {
    EXPECT_EQ(view->setups, 1);
    EXPECT_TRUE(view->isAnimated());
    EXPECT_FALSE(view->interactionEnabled());
    EXPECT_FALSE(view->viewNeedsLayout());
    EXPECT_FALSE(view->viewNeedsRedraw());
}

TEST_F(PlatformViewTest, WithoutInteractionPressesReachTheViewBehind) {
    WidgetEvents::clickWindow(&backdrop, {80, 80});
    EXPECT_EQ(backdrop.presses, 1);
    EXPECT_TRUE(view->calls.isEmpty());

    QCursor::setPos(backdrop.mapToGlobal(QPoint(5, 5)));
    view->setInteractionEnabled(true);
    view->calls.clear();
    WidgetEvents::clickWindow(&backdrop, {80, 80});
    EXPECT_EQ(backdrop.presses, 1);
    EXPECT_EQ(view->calls, (QStringList{"ended", "click 30,30"}));

    WidgetEvents::clickWindow(&backdrop, {70, 60}, Qt::RightButton);
    EXPECT_EQ(view->calls.mid(2), (QStringList{"ended", "right 20,10"}));
}

TEST_F(PlatformViewTest, TurningInteractionOnReportsWhereThePointerIs) {
    QCursor::setPos(backdrop.mapToGlobal(QPoint(60, 70)));
    view->setInteractionEnabled(true);
    EXPECT_EQ(view->calls, QStringList{"moved 10,20"});

    view->setInteractionEnabled(false);
    EXPECT_EQ(view->calls.size(), 1) << "turning it off calls no hook";

    QCursor::setPos(backdrop.mapToGlobal(QPoint(5, 5)));
    view->setInteractionEnabled(true);
    EXPECT_EQ(view->calls.last(), QStringLiteral("ended"));

    // A view in no window gets no report.
    RecordingView* lone = PlatformView::create<RecordingView>();
    lone->setInteractionEnabled(true);
    EXPECT_TRUE(lone->calls.isEmpty());
    delete lone;
}

TEST_F(PlatformViewTest, RequestFlagsAskForALayoutAndARedrawOnTheMainThreadOnly) {
    view->setViewNeedsLayout(true);
    view->setViewNeedsRedraw(true);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return view->calls.contains("layout") && view->calls.contains("redraw"); }));
    EXPECT_TRUE(view->viewNeedsLayout()) << "the view never resets the flags";

    view->calls.clear();
    std::thread([&] { view->setViewNeedsRedraw(true); }).join();
    TestSupport::spinFor(30);
    EXPECT_TRUE(view->viewNeedsRedraw());
    EXPECT_FALSE(view->calls.contains("redraw"));
}

TEST_F(PlatformViewTest, AnEmptyViewIsNeitherLaidOutNorDrawn) {
    view->resize(0, 80);
    view->setViewNeedsLayout(true);
    view->setViewNeedsRedraw(true);
    TestSupport::spinFor(30);
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(view->calls.isEmpty());
}

TEST(PlatformToolTipPlacementTest, StaysInsideTheView) {
    QWidget host;
    auto* view = PlatformView::create<RecordingView>();
    auto* tooltip = PlatformView::create<PlatformToolTip>();
    tooltip->resize(80, 30);
    struct Case {
        int viewWidth;
        QPointF pointer;
        QPointF expected;
    };
    const Case cases[] = {
        {300, {100, 100}, {100, 65}}, {300, {250, 100}, {170, 65}},     {300, {250, 20}, {170, 25}},
        {100, {40, 100}, {1, 65}},    {300, {100.5, 100.4}, {101, 65}},
    };
    for (const Case& c : cases) {
        view->resize(c.viewWidth, 200);
        EXPECT_EQ(view->toolTipPositionFor(c.pointer, *tooltip), c.expected)
            << c.pointer.x() << "," << c.pointer.y();
    }
    delete view;
    delete tooltip;
}

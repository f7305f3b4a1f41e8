#include "PlinthWidgets/EventMonitor.h"
#include "PlinthWidgets/FlippedEffectView.h"

#include "WidgetEvents.h"

#include <gtest/gtest.h>

namespace {

class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

TEST(EventMonitorTest, SeesTheApplicationsEventsAndMaySwallowThem) {
    PressCounter widget;
    widget.resize(50, 50);
    int seen = 0;
    bool swallow = true;
    auto monitor = std::make_unique<EventMonitor>(QSet<QEvent::Type>{QEvent::MouseButtonPress});
    monitor->stop();
    EXPECT_FALSE(monitor->isInstalled());
    monitor->startLocal([&](QObject* receiver, QEvent*) {
        if (receiver == &widget)
            ++seen;
        return !swallow;
    });
    WidgetEvents::click(&widget, {10, 10});
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(widget.presses, 0) << "swallowed";
    swallow = false;
    WidgetEvents::click(&widget, {10, 10});
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(widget.presses, 1);

    // Starting again replaces the monitor; stopping twice removes it once.
    int replaced = 0;
    monitor->startLocal([&](QObject* receiver, QEvent*) {
        replaced += receiver == &widget ? 1 : 0;
        return true;
    });
    WidgetEvents::click(&widget, {10, 10});
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(replaced, 1);
    monitor->stop();
    monitor->stop();
    WidgetEvents::click(&widget, {10, 10});
    EXPECT_EQ(replaced, 1);

    // A monitor never outlives its owner.
    monitor->startLocal([&](QObject*, QEvent*) { return false; });
    monitor.reset();
    WidgetEvents::click(&widget, {10, 10});
    EXPECT_EQ(widget.presses, 4);
}

TEST(FlippedEffectViewTest, FillsItselfWithTheSidebarColour) {
    FlippedEffectView view;
    view.resize(20, 20);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor sidebar = FlippedEffectView::sidebarColor(view.palette());
    EXPECT_EQ(image.pixelColor(10, 10).rgb(), sidebar.rgb());
    EXPECT_NE(sidebar.rgb(), view.palette().color(QPalette::Window).rgb());
}

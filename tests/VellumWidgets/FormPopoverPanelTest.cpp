#include "VellumWidgets/FormPopoverPanel.h"

#include "PlinthWidgets/WindowCompositing.h"
#include "support/TestSupport.h"
#include "Vellum/Form.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormPopover.h"
#include "Vellum/FormRenderViewController.h"
#include "VellumWidgets/FormRenderViewWidget.h"
#include "VellumWidgets/FormViewFactory.h"

#include <gtest/gtest.h>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

using TestSupport::waitUntil;

namespace {

class FilterForm : public Form {
public:
    explicit FilterForm(double width = 300)
        : Form(QStringLiteral("Filter"), FormViewFactory::shared(), width, 0.7) {
        auto search = viewFactory()->textInput();
        search->setLabel(QStringLiteral("Search"));
        add(search);
    }
};

// A form in a window with a button that opens popovers.
struct Screen {
    Screen() : controller(std::make_shared<FilterForm>(600), false) {
        auto* view = dynamic_cast<QWidget*>(controller.view());
        view->setParent(&window);
        view->setGeometry(0, 0, 600, 400);
        button = new QPushButton(QStringLiteral("Filter"), &window);
        button->setGeometry(100, 50, 80, 30);
        window.resize(600, 400);
        window.show();
    }
    // Opens `form` in a popover below the button.
    void open(std::shared_ptr<Form> form, bool important) {
        controller.showPopover(std::make_shared<FormContainerViewController>(std::move(form)),
                               {button, QRectF(button->rect())}, important, PopoverEdge::maxY);
    }
    FormPopoverPanel* panel() const {
        FormPopover* popover = controller.activePopover();
        auto* container =
            popover ? dynamic_cast<FormContainerViewController*>(popover->contentViewController().get())
                    : nullptr;
        return container
                   ? dynamic_cast<FormPopoverPanel*>(dynamic_cast<QWidget*>(container->view())->window())
                   : nullptr;
    }
    QWidget window;
    FormRenderViewController controller;
    QPushButton* button = nullptr;
};

// What the desktop says about compositing, for the life of the guard.
struct CompositingGuard {
    explicit CompositingGuard(bool active) { WindowCompositing::setActiveForTesting(active); }
    ~CompositingGuard() { WindowCompositing::setActiveForTesting(std::nullopt); }
};

// Drags the panel off its anchor, as the user does with the mouse.
void dragOff(FormPopoverPanel* panel) {
    const QPointF grab(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, grab, panel->mapToGlobal(grab), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    const QPointF dragged(60, 60);
    QMouseEvent drag(QEvent::MouseMove, dragged, panel->mapToGlobal(dragged), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(panel, &drag);
}

} // namespace

TEST(FormPopoverPanel, pointsItsArrowAtTheAnchorAndTakesTheFormsSize) {
    Screen screen;
    auto filter = std::make_shared<FilterForm>();
    auto container = std::make_shared<FormContainerViewController>(filter);
    screen.controller.showPopover(container, {screen.button, QRectF(screen.button->rect())}, false,
                                  PopoverEdge::maxY);
    FormPopoverPanel* panel = screen.panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    const QRectF anchor(QPointF(screen.button->mapToGlobal(QPoint(0, 0))), QSizeF(screen.button->size()));
    EXPECT_EQ(panel->arrowTip(), QPointF(anchor.center().x(), anchor.bottom()));
    const QWidget* content = dynamic_cast<QWidget*>(container->view());
    EXPECT_EQ(content->size(), content->sizeHint());
    EXPECT_EQ(content->width(), 300);
    EXPECT_GT(content->height(), 0);

    // The form shown inside keeps the focus where it is.
    auto* formView = dynamic_cast<FormRenderViewWidget*>(container->rootViewController()->view());
    EXPECT_TRUE(formView->isInPopoverOrDetachedWindow());
    EXPECT_FALSE(
        dynamic_cast<FormRenderViewWidget*>(screen.controller.view())->isInPopoverOrDetachedWindow());

    // A pushed wider form widens the popover; the form's close closes it.
    filter->performAction(Form::Event::showForm, Form::formData(std::make_shared<FilterForm>(450)));
    EXPECT_TRUE(waitUntil([&] { return content->width() == 450; }));
    container->currentForm()->performAction(Form::Event::close);
    EXPECT_TRUE(waitUntil([&] { return container->formRenderViewControllers().size() == 1; }));
    filter->performAction(Form::Event::close);
    EXPECT_FALSE(screen.controller.activePopover());
    EXPECT_FALSE(panel->isVisible());
}

TEST(FormPopoverPanel, anImportantPopoverRefusesQtsCloseOnAnOutsideClick) {
    Screen screen;
    screen.open(std::make_shared<FilterForm>(), true);
    FormPopoverPanel* panel = screen.panel();
    ASSERT_TRUE(panel);

    panel->QWidget::close(); // what Qt does to a popup on a click outside it
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(screen.controller.activePopover());
}

TEST(FormPopoverPanel, aDraggedOffPanelBecomesAWindowThatAClickElsewhereCloses) {
    Screen screen;
    screen.open(std::make_shared<FilterForm>(), true);
    FormPopoverPanel* panel = screen.panel();
    ASSERT_TRUE(panel);

    dragOff(panel);
    EXPECT_TRUE(panel->isDetached());
    EXPECT_EQ(panel->windowType(), Qt::Window);
    ASSERT_TRUE(screen.controller.activePopover());
    EXPECT_TRUE(screen.controller.activePopover()->isDetached());

    const QPointF inside(5, 5);
    QMouseEvent click(QEvent::MouseButtonPress, inside, screen.button->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(screen.button, &click);
    EXPECT_FALSE(screen.controller.activePopover());
    EXPECT_FALSE(panel->isVisible());
}

TEST(FormPopoverPanel, staysOnTheScreenOfAMaximisedWindow) {
    struct Case {
        const char* sentence;
        QPoint anchorOffsetFromScreenEnd; // from the bottom-right corner when negative
        PopoverEdge preferred;
        PopoverEdge shown;
    };
    // The offscreen screen is 800 × 600; the popover is 300 wide and about 100 high.
    const Case cases[] = {
        {"below a button at the right edge it slides left", {-60, 40}, PopoverEdge::maxY, PopoverEdge::maxY},
        {"below a button at the bottom it opens above", {300, -30}, PopoverEdge::maxY, PopoverEdge::minY},
        {"right of a button at the right edge it opens on the left",
         {-50, 200},
         PopoverEdge::maxX,
         PopoverEdge::minX},
        {"left of a button at the left edge it opens on the right",
         {0, 200},
         PopoverEdge::minX,
         PopoverEdge::maxX},
        {"with room it keeps its side", {300, 200}, PopoverEdge::maxY, PopoverEdge::maxY},
    };
    for (const Case& c : cases) {
        Screen screen;
        const QRect available = screen.window.screen()->availableGeometry();
        screen.window.setGeometry(available);
        const QPoint at(
            c.anchorOffsetFromScreenEnd.x() < 0 ? available.width() + c.anchorOffsetFromScreenEnd.x()
                                                : c.anchorOffsetFromScreenEnd.x(),
            c.anchorOffsetFromScreenEnd.y() < 0 ? available.height() + c.anchorOffsetFromScreenEnd.y()
                                                : c.anchorOffsetFromScreenEnd.y());
        screen.button->setGeometry(QRect(at, QSize(40, 24)));
        screen.controller.showPopover(
            std::make_shared<FormContainerViewController>(std::make_shared<FilterForm>()),
            {screen.button, QRectF(screen.button->rect())}, false, c.preferred);
        FormPopoverPanel* panel = screen.panel();
        ASSERT_TRUE(panel) << c.sentence;
        EXPECT_EQ(panel->edge(), c.shown) << c.sentence;
        EXPECT_TRUE(available.contains(panel->geometry())) << c.sentence;
        const QRectF anchor(QPointF(screen.button->mapToGlobal(QPoint(0, 0))), QSizeF(screen.button->size()));
        const QPointF tip = panel->arrowTip();
        if (c.shown == PopoverEdge::maxY || c.shown == PopoverEdge::minY)
            EXPECT_EQ(tip.x(), anchor.center().x()) << c.sentence;
        else
            EXPECT_EQ(tip.y(), anchor.center().y()) << c.sentence;
        screen.controller.closeActivePopover();
    }
}

TEST(FormPopoverPanel, keepsWithinItsWindowsSidesWhereItFitsInTheWindow) {
    const struct {
        const char* sentence;
        int windowWidth;
        bool withinWindow;
    } cases[] = {
        {"a button near the window's left edge: it slides right", 600, true},
        {"a window narrower than the popover: it may stand out", 200, false},
    };
    for (const auto& c : cases) {
        Screen screen;
        screen.window.setGeometry(200, 100, c.windowWidth, 400);
        screen.button->setGeometry(10, 50, 40, 24);
        screen.open(std::make_shared<FilterForm>(), false);
        FormPopoverPanel* panel = screen.panel();
        ASSERT_TRUE(panel) << c.sentence;
        const QRect window = screen.window.frameGeometry();
        EXPECT_EQ(panel->geometry().left() >= window.left() && panel->geometry().right() <= window.right(),
                  c.withinWindow)
            << c.sentence;
        const QRectF anchor(QPointF(screen.button->mapToGlobal(QPoint(0, 0))), QSizeF(screen.button->size()));
        EXPECT_EQ(panel->arrowTip().x(), anchor.center().x()) << c.sentence;
        screen.controller.closeActivePopover();
    }
}

TEST(FormPopoverPanel, withoutACompositorItIsOpaqueAndCutsItsOutlineWithAMask) {
    {
        CompositingGuard compositing(true);
        Screen screen;
        screen.open(std::make_shared<FilterForm>(), true);
        FormPopoverPanel* panel = screen.panel();
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->isOpaque());
        EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_TRUE(panel->mask().isEmpty()) << "the compositor shows the transparent corners";
    }
    CompositingGuard compositing(false);
    Screen screen;
    screen.open(std::make_shared<FilterForm>(), true);
    FormPopoverPanel* panel = screen.panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isOpaque());
    EXPECT_FALSE(panel->testAttribute(Qt::WA_TranslucentBackground));

    // Below its button: the arrow on top, the rounded body under it.
    const QRegion mask = panel->mask();
    const QPoint tip = panel->mapFromGlobal(panel->arrowTip().toPoint());
    const int below = FormPopoverPanel::arrowSize / 2 + 1;
    const QRect all = panel->rect();
    EXPECT_TRUE(mask.contains(all.center()));
    EXPECT_TRUE(mask.contains(QPoint(tip.x(), tip.y() + below))) << "the arrow";
    EXPECT_FALSE(mask.contains(QPoint(tip.x() - FormPopoverPanel::arrowSize - 2, tip.y() + below)))
        << "beside the arrow";
    for (const QPoint corner : {all.topLeft() + QPoint(0, FormPopoverPanel::arrowSize + 1), all.topRight(),
                                all.bottomLeft(), all.bottomRight()})
        EXPECT_FALSE(mask.contains(corner)) << "a rounded corner at " << corner.x() << "," << corner.y();

    // A window of its own shows whole.
    dragOff(panel);
    ASSERT_TRUE(panel->isDetached());
    EXPECT_TRUE(panel->mask().isEmpty());
}

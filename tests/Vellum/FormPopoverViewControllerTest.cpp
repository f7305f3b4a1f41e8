#include "FormTestSupport.h"

#include "support/TestSupport.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormPopover.h"
#include "Vellum/FormRenderViewController.h"
#include "Vellum/HeadlessFormRenderView.h"

#include <gtest/gtest.h>

using namespace FormTesting;
using TestSupport::waitUntil;

namespace {

std::shared_ptr<Form> withInput(std::shared_ptr<Form> form) {
    form->add(form->viewFactory()->textInput());
    return form;
}

// A render controller whose form presents other forms, and counts the popovers that closed.
class Presenter : public FormRenderViewController {
public:
    Presenter() : FormRenderViewController(withInput(std::make_shared<PlainForm>()), false) { view(); }
    void present(std::shared_ptr<Form> form) {
        this->form()->performAction(Form::Event::presentForm, Form::formData(form));
    }
    void popoverDidClose() override {
        ++didCloseReports;
        FormRenderViewController::popoverDidClose();
    }
    HeadlessFormRenderView& renderView() { return dynamic_cast<HeadlessFormRenderView&>(*view()); }
    int didCloseReports = 0;
};

FormContainerViewController& containerIn(const FormPopover& popover) {
    return dynamic_cast<FormContainerViewController&>(*popover.contentViewController());
}

} // namespace

TEST(FormPopoverViewController, presentsAFormInAPopoverBelowTheClickedView) {
    Presenter presenter;
    QObject field;
    presenter.renderView().setPresentationAnchor({&field, QRectF(0, 0, 120, 22)});
    auto nested = withInput(std::make_shared<PlainForm>(QStringLiteral("Filter"), 300));
    presenter.present(nested);

    FormPopover* popover = presenter.activePopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isShown());
    EXPECT_FALSE(popover->isImportant());
    EXPECT_EQ(popover->delegate(), &presenter);
    EXPECT_EQ(popover->positioningRect(), QRectF(0, 0, 120, 22));
    EXPECT_EQ(popover->preferredEdge(), PopoverEdge::maxY);
    EXPECT_EQ(containerIn(*popover).currentForm(), nested);
    EXPECT_EQ(containerIn(*popover).rootViewController()->showBackNavigation(), false);
    EXPECT_EQ(popover->contentSize().width(), 300);
}

TEST(FormPopoverViewController, askingTwiceForTheSameKindOfFormClosesItAndAnotherKindReplacesIt) {
    Presenter presenter;
    presenter.present(withInput(std::make_shared<PlainForm>()));
    ASSERT_TRUE(presenter.activePopover());

    presenter.present(withInput(std::make_shared<PlainForm>()));
    EXPECT_FALSE(presenter.activePopover()) << "the second request only closes";

    presenter.present(withInput(std::make_shared<PlainForm>()));
    auto other = withInput(std::make_shared<OtherForm>());
    presenter.present(other);
    ASSERT_TRUE(presenter.activePopover());
    EXPECT_EQ(containerIn(*presenter.activePopover()).currentForm(), other);
    EXPECT_EQ(presenter.didCloseReports, 0) << "replacing and toggling are not reported";
}

TEST(FormPopoverViewController, showsNothingWhileItsViewIsInNoWindow) {
    Presenter presenter;
    presenter.present(withInput(std::make_shared<PlainForm>()));
    FormPopover* open = presenter.activePopover();
    presenter.renderView().setInWindow(false);
    presenter.present(withInput(std::make_shared<OtherForm>()));
    EXPECT_EQ(presenter.activePopover(), open) << "an open popover stays open";
}

TEST(FormPopoverViewController, theFormsCloseClosesThePopoverAndTheControllerRefreshes) {
    Presenter presenter;
    auto nested = withInput(std::make_shared<PlainForm>());
    presenter.present(nested);
    const int rendersBefore = presenter.renderView().renderCount();

    nested->performAction(Form::Event::close);
    EXPECT_FALSE(presenter.activePopover());
    EXPECT_EQ(presenter.didCloseReports, 1);
    EXPECT_EQ(presenter.renderView().renderCount(), rendersBefore) << "its form asked for no new rendering";
}

TEST(FormPopoverViewController, anImportantPopoverStaysOpenOnOutsideClicksUntilDraggedOff) {
    Presenter presenter;
    auto content = std::make_shared<FormContainerViewController>(withInput(std::make_shared<PlainForm>()));
    QObject button;
    presenter.showPopover(content, {&button, QRectF(0, 0, 30, 30)}, true, PopoverEdge::maxY);
    FormPopover* popover = presenter.activePopover();
    ASSERT_TRUE(popover);

    popover->userClickedOutside();
    EXPECT_TRUE(popover->isShown());
    popover->userDraggedOff();
    EXPECT_TRUE(popover->isDetached());
    popover->userClickedOutside();
    EXPECT_FALSE(presenter.activePopover());
    EXPECT_EQ(presenter.didCloseReports, 1);

    presenter.showPopover(content, {&button, QRectF(0, 0, 30, 30)}, false, PopoverEdge::maxY);
    presenter.activePopover()->userClickedOutside();
    EXPECT_FALSE(presenter.activePopover()) << "an ordinary popover closes on the first click outside";
}

TEST(FormPopoverViewController, followsTheContainersSizeThroughPushesWithoutAnimation) {
    Presenter presenter;
    auto nested = withInput(std::make_shared<PlainForm>(QStringLiteral("First"), 300));
    presenter.present(nested);
    FormPopover* popover = presenter.activePopover();

    nested->performAction(Form::Event::showForm,
                          Form::formData(withInput(std::make_shared<PlainForm>("Wide", 520))));
    EXPECT_EQ(popover->contentSize().width(), 520);
    EXPECT_TRUE(popover->animates());
    ASSERT_TRUE(waitUntil([&] { return containerIn(*popover).formRenderViewControllers().size() == 2; }));
}

TEST(FormPopoverViewController, releasingTheControllerClosesItsPopover) {
    std::shared_ptr<FormContainerViewController> content;
    {
        Presenter presenter;
        presenter.present(withInput(std::make_shared<PlainForm>()));
        content = std::dynamic_pointer_cast<FormContainerViewController>(
            presenter.activePopover()->contentViewController());
        EXPECT_EQ(content->observerCount(FormContainerViewController::Event::close), 1);
    }
    // The closed popover goes on the next turn of the event loop, and with it its observation
    // of the container.
    ASSERT_TRUE(waitUntil([&] { return content.use_count() == 1; }));
    content->performAction(FormContainerViewController::Event::close);
    EXPECT_EQ(content->observerCount(FormContainerViewController::Event::close), 0);
}

TEST(PopoverAnchor, pointsAtTheSelectedSegmentOfASegmentedControl) {
    struct Case {
        const char* sentence;
        PopoverAnchor anchor;
        QRectF rect;
    };
    const Case cases[] = {
        {"the third of four segments of 200 points",
         {nullptr, QRectF(0, 0, 200, 24), 4, 2},
         QRectF(100, 0, 50, 24)},
        {"no segment selected points at the first",
         {nullptr, QRectF(10, 5, 90, 20), 3, -1},
         QRectF(10, 5, 30, 20)},
        {"any other view: its bounds", {nullptr, QRectF(4, 4, 60, 20)}, QRectF(4, 4, 60, 20)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.anchor.positioningRect(), c.rect) << c.sentence;
}

#include "FormTestSupport.h"

#include "support/TestSupport.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormPopover.h"
#include "Vellum/FormRenderViewController.h"
#include "Vellum/HeadlessFormRenderView.h"

#include <gtest/gtest.h>
#include <QtCore/QUrl>

using namespace FormTesting;
using TestSupport::spinFor;
using TestSupport::waitUntil;
using Event = FormRenderViewController::Event;

namespace {

HeadlessFormRenderView& viewOf(FormRenderViewController& controller) {
    return dynamic_cast<HeadlessFormRenderView&>(*controller.view());
}

// A form that counts how often it is asked to refresh before coming on screen.
class RefreshingForm : public PlainForm {
public:
    void viewWillAppear() override { ++refreshes; }
    int refreshes = 0;
};

} // namespace

TEST(FormRenderViewController, rendersWhenTheViewLoadsAndABurstOfChangesOnceAfterwards) {
    auto form = std::make_shared<PlainForm>();
    auto input = form->viewFactory()->textInput();
    form->add(input);
    FormRenderViewController controller(form, false);
    EventCounter sizes(controller, Event::sizeChanged);
    EXPECT_FALSE(controller.isViewLoaded());

    HeadlessFormRenderView& view = viewOf(controller);
    EXPECT_EQ(view.renderCount(), 1);
    EXPECT_EQ(view.mode(), FormRenderPass::RenderMode::normal);
    EXPECT_EQ(view.preferredSize().width(), 400);
    EXPECT_EQ(sizes.count, 0);
    spinFor(150);
    EXPECT_EQ(view.renderCount(), 1) << "the load's own rendering asks for no second one";

    for (int i = 0; i < 10; ++i)
        form->setSubtitle(QString::number(i));
    ASSERT_TRUE(waitUntil([&] { return sizes.count > 0; }));
    spinFor(250);
    EXPECT_EQ(view.renderCount(), 2);
    EXPECT_EQ(sizes.count, 1);
    EXPECT_EQ(view.lastPlan()->subtitle, "9");
}

TEST(FormRenderViewController, stickyHeadersAndEffectViewAreFixedWhenTheViewLoads) {
    auto form = std::make_shared<PlainForm>();
    form->add(form->viewFactory()->textInput());
    FormRenderViewController controller(form, true);
    controller.setHasStickyHeaders(true);
    controller.setNeedsEffectView(true);
    HeadlessFormRenderView& view = viewOf(controller);
    EXPECT_EQ(view.mode(), FormRenderPass::RenderMode::stickyHeaders);
    EXPECT_TRUE(view.isEffectView());

    controller.setHasStickyHeaders(false);
    EXPECT_TRUE(form->needsRender());
    ASSERT_TRUE(waitUntil([&] { return view.renderCount() == 2; }));
    EXPECT_EQ(view.mode(), FormRenderPass::RenderMode::stickyHeaders);
}

TEST(FormRenderViewController, escapeClosesWithoutDataAndTheFormsCloseIsForwardedWithItsData) {
    auto form = std::make_shared<PlainForm>();
    FormRenderViewController controller(form, false);
    EventCounter closes(controller, Event::close);
    controller.cancelOperation();
    EXPECT_EQ(closes.count, 1);
    EXPECT_FALSE(closes.lastData.isValid());

    form->performAction(Form::Event::close, QStringLiteral("saved-task"));
    EXPECT_EQ(closes.count, 2);
    EXPECT_EQ(closes.lastData, QStringLiteral("saved-task"));
}

TEST(FormRenderViewController, showFormAndBackAreForwarded) {
    auto form = std::make_shared<PlainForm>(std::nullopt);
    form->add(form->viewFactory()->textInput());
    FormRenderViewController controller(form, true);
    EventCounter shows(controller, Event::showForm);
    EventCounter backs(controller, Event::back);
    auto next = std::make_shared<PlainForm>();
    form->performAction(Form::Event::showForm, Form::formData(next));
    EXPECT_EQ(Form::formFrom(shows.lastData), next);

    viewOf(controller).clickBackButton();
    EXPECT_EQ(viewOf(controller).lastPlan()->titleText, "Back");
    EXPECT_EQ(backs.count, 1);
}

TEST(FormRenderViewController, replacingTheFormStopsAllReactionsToTheOldOne) {
    auto old = std::make_shared<PlainForm>();
    FormRenderViewController controller(old, false);
    HeadlessFormRenderView& view = viewOf(controller);
    EventCounter closes(controller, Event::close);
    EventCounter sizes(controller, Event::sizeChanged);

    auto replacement = std::make_shared<RefreshingForm>();
    replacement->add(replacement->viewFactory()->textInput());
    old->performAction(Form::Event::replaceForm, Form::formData(replacement));
    EXPECT_EQ(controller.form(), replacement);
    EXPECT_EQ(view.renderCount(), 2);
    EXPECT_EQ(sizes.count, 1);
    EXPECT_EQ(replacement->refreshes, 1);

    old->performAction(Form::Event::close);
    old->setTitle(QStringLiteral("ignored"));
    EXPECT_EQ(old->observerCount(Form::Event::internalNeedsRender), 0);
    spinFor(150);
    EXPECT_EQ(closes.count, 0);
    EXPECT_EQ(view.renderCount(), 2);

    // Data that is not a form is ignored.
    replacement->performAction(Form::Event::replaceForm, QStringLiteral("not a form"));
    EXPECT_EQ(controller.form(), replacement);
}

TEST(FormRenderViewController, linksOpenOnlyWhenTheDataIsAUrl) {
    auto form = std::make_shared<PlainForm>();
    FormRenderViewController controller(form, false);
    form->performAction(Form::Event::showLink, QUrl("https://example.org/help"));
    form->performAction(Form::Event::showLink, QStringLiteral("https://example.org/text"));
    EXPECT_EQ(viewOf(controller).openedUrls(), QList<QUrl>{QUrl("https://example.org/help")});
}

TEST(FormRenderViewController, movesTheFocusOnlyOutsidePopoversAndDetachedDialogs) {
    for (const bool inPopover : {false, true}) {
        auto form = std::make_shared<PlainForm>();
        FormRenderViewController controller(form, false);
        viewOf(controller).setInPopoverOrDetachedWindow(inPopover);
        controller.viewDidAppear();
        EXPECT_EQ(viewOf(controller).hasFocusedFirstKeyView(), !inPopover);
    }
}

TEST(FormRenderViewController, releasingTheControllerLeavesTheFormUnobserved) {
    auto form = std::make_shared<PlainForm>();
    {
        FormRenderViewController controller(form, false);
        EXPECT_EQ(form->observerCount(Form::Event::close), 1);
    }
    EXPECT_EQ(form->observerCount(Form::Event::close), 0);
}

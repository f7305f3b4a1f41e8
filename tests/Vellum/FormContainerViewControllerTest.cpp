#include "FormTestSupport.h"

#include "support/TestSupport.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRenderViewController.h"
#include "Vellum/HeadlessFormContainerView.h"
#include "Vellum/HeadlessFormRenderView.h"

#include <gtest/gtest.h>

using namespace FormTesting;
using TestSupport::spinFor;
using TestSupport::waitUntil;
using Event = FormContainerViewController::Event;

namespace {

// Keeps every close a stacked form passed on, as the application's own container does.
class RecordingContainer : public FormContainerViewController {
public:
    using FormContainerViewController::FormContainerViewController;
    void didCloseForm(FormRenderViewController& sender, const QVariant& data) override {
        closed << qMakePair(sender.form().get(), data);
    }
    QList<QPair<Form*, QVariant>> closed;
};

std::shared_ptr<PlainForm> formWithInput(double width = 400) {
    auto form = std::make_shared<PlainForm>(QStringLiteral("Form"), width);
    form->add(form->viewFactory()->textInput());
    return form;
}

HeadlessFormContainerView& viewOf(FormContainerViewController& container) {
    return dynamic_cast<HeadlessFormContainerView&>(*container.view());
}

// The form on top shows `next`, and the container pushes it.
void show(FormContainerViewController& container, std::shared_ptr<Form> next) {
    container.currentForm()->performAction(Form::Event::showForm, Form::formData(std::move(next)));
}

} // namespace

TEST(FormContainerViewController, pushesShownFormsWithBackNavigationAndPopsThemOnBack) {
    auto root = formWithInput();
    RecordingContainer container(root);
    EXPECT_EQ(container.currentForm(), root) << "before the view loads";
    EXPECT_TRUE(container.formRenderViewControllers().isEmpty());
    HeadlessFormContainerView& view = viewOf(container);
    ASSERT_EQ(container.formRenderViewControllers().size(), 1);
    EXPECT_FALSE(container.rootViewController()->showBackNavigation());

    auto second = formWithInput(), third = formWithInput();
    show(container, second);
    EXPECT_EQ(container.currentForm(), second) << "at once, before the slide has ended";
    show(container, third);
    ASSERT_EQ(container.formRenderViewControllers().size(), 3);
    EXPECT_TRUE(container.formRenderViewControllers()[2]->showBackNavigation());
    EXPECT_TRUE(dynamic_cast<HeadlessFormRenderView&>(*container.formRenderViewControllers()[2]->view())
                    .lastPlan()
                    .has_value());

    EventCounter closes(container, Event::close);
    container.formRenderViewControllers().last()->performAction(FormRenderViewController::Event::back);
    container.formRenderViewControllers().last()->performAction(FormRenderViewController::Event::back);
    EXPECT_EQ(container.currentForm(), root);
    EXPECT_TRUE(waitUntil([&] { return view.runningSlides() == 0; }));

    // Back on the root closes the container.
    container.rootViewController()->performAction(FormRenderViewController::Event::back);
    EXPECT_EQ(closes.count, 1);
    EXPECT_EQ(container.formRenderViewControllers().size(), 1);
}

TEST(FormContainerViewController, routesClosesByPositionAndHandsEveryCloseToDidCloseForm) {
    auto root = formWithInput(), second = formWithInput(), third = formWithInput();
    RecordingContainer container(root);
    container.view();
    show(container, second);
    show(container, third);
    EventCounter closes(container, Event::close);

    second->performAction(Form::Event::close, 2);
    EXPECT_EQ(closes.count, 1) << "a form below the top closes the container";
    EXPECT_FALSE(closes.lastData.isValid());
    EXPECT_EQ(container.formRenderViewControllers().size(), 3) << "and pops nothing";

    third->performAction(Form::Event::close, 3);
    EXPECT_EQ(closes.count, 1) << "the top one only pops";
    EXPECT_EQ(container.currentForm(), second);

    root->performAction(Form::Event::close, 1);
    EXPECT_EQ(closes.count, 2);

    const QList<QPair<Form*, QVariant>> expected{{second.get(), 2}, {third.get(), 3}, {root.get(), 1}};
    EXPECT_EQ(container.closed, expected);
}

TEST(FormContainerViewController, aPushTellsTheSizeWhenTheSlideStartsAndEndsAndAfterEachRendering) {
    auto root = formWithInput();
    FormContainerViewController container(root);
    container.view();
    EventCounter sizes(container, Event::sizeChanged);

    auto pushed = formWithInput(600);
    show(container, pushed);
    EXPECT_EQ(sizes.count, 1);
    ASSERT_TRUE(waitUntil([&] { return sizes.count >= 2; }));
    EXPECT_EQ(container.view()->preferredSize().width(), 600);

    // Once the push has settled (its marks for rendering included), a rendering tells once more.
    spinFor(300);
    const int before = sizes.count;
    pushed->setTitle(QStringLiteral("Renamed"));
    ASSERT_TRUE(waitUntil([&] { return sizes.count > before; }));
    spinFor(300);
    EXPECT_EQ(sizes.count, before + 1);
}

TEST(FormContainerViewController, copiesStickyHeadersAndEffectViewIntoEveryStackedController) {
    auto root = formWithInput();
    FormContainerViewController container(root);
    container.setNeedsEffectView(true);
    container.view();
    show(container, formWithInput());
    for (const auto& controller : container.formRenderViewControllers())
        EXPECT_TRUE(controller->needsEffectView());

    container.setHasStickyHeaders(true);
    for (const auto& controller : container.formRenderViewControllers()) {
        EXPECT_TRUE(controller->hasStickyHeaders());
        EXPECT_TRUE(controller->form()->needsRender());
        // Too late for a view that has loaded: it keeps its render mode.
        EXPECT_EQ(dynamic_cast<HeadlessFormRenderView&>(*controller->view()).mode(),
                  FormRenderPass::RenderMode::normal);
    }
}

TEST(FormContainerViewController, ignoresAShowFormWithoutAForm) {
    FormContainerViewController container(formWithInput());
    container.view();
    container.currentForm()->performAction(Form::Event::showForm, QStringLiteral("nothing"));
    EXPECT_EQ(container.formRenderViewControllers().size(), 1);
}

#include "VellumWidgets/FormContainerViewWidget.h"

#include "support/TestSupport.h"
#include "Vellum/Form.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRenderViewController.h"
#include "VellumWidgets/FormViewFactory.h"

#include <gtest/gtest.h>

using TestSupport::waitUntil;

namespace {

std::shared_ptr<Form> formWithInput(const QString& title) {
    auto form = std::make_shared<Form>(title, FormViewFactory::shared(), 400, 0.7);
    form->add(form->viewFactory()->textInput());
    return form;
}

QWidget* viewOf(const std::shared_ptr<FormRenderViewController>& controller) {
    return dynamic_cast<QWidget*>(controller->view());
}

} // namespace

TEST(FormContainerViewWidget, slidesAPushedFormInAndThePoppedOneOutLeavingOneViewShown) {
    auto root = formWithInput(QStringLiteral("Root"));
    FormContainerViewController container(root);
    auto* view = dynamic_cast<FormContainerViewWidget*>(container.view());
    view->resize(400, 300);
    view->show();
    const auto rootController = container.rootViewController();
    EXPECT_EQ(viewOf(rootController)->geometry(), view->rect());

    root->performAction(Form::Event::showForm, Form::formData(formWithInput(QStringLiteral("Pushed"))));
    const auto pushed = container.formRenderViewControllers().last();
    // Mid-slide both views are there; at the end only the pushed one, over the whole container.
    EXPECT_EQ(viewOf(rootController)->parentWidget(), view);
    ASSERT_TRUE(waitUntil([&] { return viewOf(rootController)->parentWidget() == nullptr; }));
    EXPECT_EQ(viewOf(pushed)->geometry(), view->rect());

    pushed->performAction(FormRenderViewController::Event::back);
    ASSERT_TRUE(waitUntil([&] { return viewOf(pushed)->parentWidget() == nullptr; }));
    EXPECT_EQ(viewOf(rootController)->geometry(), view->rect());
    EXPECT_EQ(container.formRenderViewControllers().size(), 1);
}

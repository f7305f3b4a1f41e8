#include "VellumWidgets/FormViewFactory.h"

#include "VellumWidgets/FormButton.h"
#include "VellumWidgets/FormContainerViewWidget.h"
#include "VellumWidgets/FormHintText.h"
#include "VellumWidgets/FormPopoverPanel.h"
#include "VellumWidgets/FormRenderViewWidget.h"
#include "VellumWidgets/FormSeparator.h"
#include "VellumWidgets/FormStateView.h"
#include "VellumWidgets/FormTextInput.h"

std::shared_ptr<const FormViewFactory> FormViewFactory::shared() {
    static const auto factory = std::make_shared<const FormViewFactory>();
    return factory;
}

std::shared_ptr<FormElementButton> FormViewFactory::button() const {
    return FormBase::make<FormButton>();
}

std::shared_ptr<FormElementHintText> FormViewFactory::hintText() const {
    return FormBase::make<FormHintText>();
}

std::shared_ptr<FormElementSeparator> FormViewFactory::separator() const {
    return FormBase::make<FormSeparator>();
}

std::shared_ptr<FormElementTextInput> FormViewFactory::textInput() const {
    return FormBase::make<FormTextInput>();
}

std::shared_ptr<FormElementState> FormViewFactory::stateView() const {
    return FormBase::make<FormStateView>();
}

FormRenderView* FormViewFactory::makeRenderView(FormRenderViewController& controller) const {
    return new FormRenderViewWidget(controller);
}

FormContainerView* FormViewFactory::makeContainerView(FormContainerViewController& controller) const {
    return new FormContainerViewWidget(controller);
}

std::unique_ptr<FormPopoverWindow> FormViewFactory::makePopoverWindow() const {
    return std::make_unique<FormPopoverPanel>();
}

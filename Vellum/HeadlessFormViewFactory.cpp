#include "Vellum/HeadlessFormViewFactory.h"

#include "Vellum/FormButtonCore.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormHintTextCore.h"
#include "Vellum/FormRenderViewController.h"
#include "Vellum/FormSeparatorCore.h"
#include "Vellum/FormStateViewCore.h"
#include "Vellum/FormTextInputCore.h"
#include "Vellum/HeadlessFormContainerView.h"
#include "Vellum/HeadlessFormRenderView.h"
#include "Vellum/HeadlessPopoverWindow.h"

std::shared_ptr<const HeadlessFormViewFactory> HeadlessFormViewFactory::shared() {
    static const auto factory = std::make_shared<const HeadlessFormViewFactory>();
    return factory;
}

std::shared_ptr<FormElementButton> HeadlessFormViewFactory::button() const {
    return FormBase::make<FormButtonCore>();
}

std::shared_ptr<FormElementHintText> HeadlessFormViewFactory::hintText() const {
    return FormBase::make<FormHintTextCore>();
}

std::shared_ptr<FormElementSeparator> HeadlessFormViewFactory::separator() const {
    return FormBase::make<FormSeparatorCore>();
}

std::shared_ptr<FormElementTextInput> HeadlessFormViewFactory::textInput() const {
    return FormBase::make<FormTextInputCore>();
}

std::shared_ptr<FormElementState> HeadlessFormViewFactory::stateView() const {
    return FormBase::make<FormStateViewCore>();
}

FormRenderView* HeadlessFormViewFactory::makeRenderView(FormRenderViewController& controller) const {
    return new HeadlessFormRenderView(controller);
}

FormContainerView* HeadlessFormViewFactory::makeContainerView(FormContainerViewController& controller) const {
    return new HeadlessFormContainerView(controller);
}

std::unique_ptr<FormPopoverWindow> HeadlessFormViewFactory::makePopoverWindow() const {
    return std::make_unique<HeadlessPopoverWindow>();
}

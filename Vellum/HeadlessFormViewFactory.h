#pragma once

#include "Vellum/FormViewFactoryProtocoll.h"

// Makes the elements without widgets, and views that keep what they would show, so that
// whole forms, their controllers and popovers run under a QCoreApplication.
class HeadlessFormViewFactory final : public FormViewFactoryProtocoll {
public:
    static std::shared_ptr<const HeadlessFormViewFactory> shared();

    std::shared_ptr<FormElementButton> button() const override;
    std::shared_ptr<FormElementHintText> hintText() const override;
    std::shared_ptr<FormElementSeparator> separator() const override;
    std::shared_ptr<FormElementTextInput> textInput() const override;
    std::shared_ptr<FormElementState> stateView() const override;

    FormRenderView* makeRenderView(FormRenderViewController& controller) const override;
    FormContainerView* makeContainerView(FormContainerViewController& controller) const override;
    std::unique_ptr<FormPopoverWindow> makePopoverWindow() const override;
};

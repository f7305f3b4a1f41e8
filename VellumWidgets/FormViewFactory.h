#pragma once

#include "Vellum/FormViewFactoryProtocoll.h"

// Makes the form elements and the views of the form controllers with Qt Widgets.
class FormViewFactory final : public FormViewFactoryProtocoll {
public:
    static std::shared_ptr<const FormViewFactory> shared();

    std::shared_ptr<FormElementButton> button() const override;
    std::shared_ptr<FormElementHintText> hintText() const override;
    std::shared_ptr<FormElementSeparator> separator() const override;
    std::shared_ptr<FormElementTextInput> textInput() const override;
    std::shared_ptr<FormElementState> stateView() const override;

    FormRenderView* makeRenderView(FormRenderViewController& controller) const override;
    FormContainerView* makeContainerView(FormContainerViewController& controller) const override;
    std::unique_ptr<FormPopoverWindow> makePopoverWindow() const override;
};

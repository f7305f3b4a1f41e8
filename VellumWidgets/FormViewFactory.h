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
    std::shared_ptr<FormElementButtonSelection> buttonSelection() const override;
    std::shared_ptr<FormElementCheckBox> checkBox() const override;
    std::shared_ptr<FormRadioButtonCore> radioButton() const override;
    std::shared_ptr<FormElementDropDown> dropDown() const override;
    std::shared_ptr<FormElementNumberInput> numberInput() const override;
    std::shared_ptr<FormElementMoneyInput> moneyInput() const override;
    std::shared_ptr<FormElementDistanceInput> distanceInput() const override;
    std::shared_ptr<FormElementDatePicker> datePicker() const override;
    std::shared_ptr<FormElementFromToDatePicker> fromToDatePicker() const override;
    std::shared_ptr<FormElementDurationInput> durationInput() const override;
    std::shared_ptr<FormElementMultilineTextInput> multilineTextInput() const override;
    std::shared_ptr<FormElementColorPicker> colorPicker() const override;
    std::shared_ptr<FormHotKeyInputCore> hotKeyInput() const override;
    std::shared_ptr<FormDualElement> dualInput(std::shared_ptr<FormElement> left,
                                               std::shared_ptr<FormElement> right) const override;
    using FormViewFactoryProtocoll::detailActionButton;
    std::shared_ptr<FormElementDetailActionButton> detailActionButton() const override;
    std::shared_ptr<FormElementDetailInfoButton> detailInfoButton() const override;

    FormRenderView* makeRenderView(FormRenderViewController& controller) const override;
    FormContainerView* makeContainerView(FormContainerViewController& controller) const override;
    std::unique_ptr<FormPopoverWindow> makePopoverWindow() const override;
};

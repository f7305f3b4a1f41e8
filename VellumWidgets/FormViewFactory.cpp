#include "VellumWidgets/FormViewFactory.h"

#include "VellumWidgets/FormButton.h"
#include "VellumWidgets/FormButtonSelection.h"
#include "VellumWidgets/FormCheckBox.h"
#include "VellumWidgets/FormColorPicker.h"
#include "VellumWidgets/FormContainerViewWidget.h"
#include "VellumWidgets/FormDatePicker.h"
#include "VellumWidgets/FormDetailActionButton.h"
#include "VellumWidgets/FormDetailInfoButton.h"
#include "VellumWidgets/FormDistanceInput.h"
#include "VellumWidgets/FormDropDown.h"
#include "VellumWidgets/FormDualInput.h"
#include "VellumWidgets/FormDurationInput.h"
#include "VellumWidgets/FormFromToDatePicker.h"
#include "VellumWidgets/FormHintText.h"
#include "VellumWidgets/FormHotKeyInput.h"
#include "VellumWidgets/FormMoneyInput.h"
#include "VellumWidgets/FormMultilineTextInput.h"
#include "VellumWidgets/FormNumberInput.h"
#include "VellumWidgets/FormPopoverPanel.h"
#include "VellumWidgets/FormRadioButton.h"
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

std::shared_ptr<FormElementButtonSelection> FormViewFactory::buttonSelection() const {
    return FormBase::make<FormButtonSelection>();
}

std::shared_ptr<FormElementCheckBox> FormViewFactory::checkBox() const {
    return FormBase::make<FormCheckBox>();
}

std::shared_ptr<FormRadioButtonCore> FormViewFactory::radioButton() const {
    return FormBase::make<FormRadioButton>();
}

std::shared_ptr<FormElementDropDown> FormViewFactory::dropDown() const {
    return FormBase::make<FormDropDown>();
}

std::shared_ptr<FormElementNumberInput> FormViewFactory::numberInput() const {
    return FormBase::make<FormNumberInput>();
}

std::shared_ptr<FormElementMoneyInput> FormViewFactory::moneyInput() const {
    return FormBase::make<FormMoneyInput>();
}

std::shared_ptr<FormElementDistanceInput> FormViewFactory::distanceInput() const {
    return FormBase::make<FormDistanceInput>();
}

std::shared_ptr<FormElementDatePicker> FormViewFactory::datePicker() const {
    return FormBase::make<FormDatePicker>();
}

std::shared_ptr<FormElementFromToDatePicker> FormViewFactory::fromToDatePicker() const {
    return FormBase::make<FormFromToDatePicker>();
}

std::shared_ptr<FormElementDurationInput> FormViewFactory::durationInput() const {
    return FormBase::make<FormDurationInput>();
}

std::shared_ptr<FormElementMultilineTextInput> FormViewFactory::multilineTextInput() const {
    return FormBase::make<FormMultilineTextInput>();
}

std::shared_ptr<FormElementColorPicker> FormViewFactory::colorPicker() const {
    return FormBase::make<FormColorPicker>();
}

std::shared_ptr<FormHotKeyInputCore> FormViewFactory::hotKeyInput() const {
    return FormBase::make<FormHotKeyInput>();
}

std::shared_ptr<FormDualElement> FormViewFactory::dualInput(std::shared_ptr<FormElement> left,
                                                            std::shared_ptr<FormElement> right) const {
    return FormBase::make<FormDualInput>(std::move(left), std::move(right));
}

std::shared_ptr<FormElementDetailActionButton> FormViewFactory::detailActionButton() const {
    return std::make_shared<FormDetailActionButton>();
}

std::shared_ptr<FormElementDetailInfoButton> FormViewFactory::detailInfoButton() const {
    return std::make_shared<FormDetailInfoButton>();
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

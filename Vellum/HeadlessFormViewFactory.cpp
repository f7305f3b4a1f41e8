#include "Vellum/HeadlessFormViewFactory.h"

#include "Vellum/FormButtonCore.h"
#include "Vellum/FormButtonSelectionCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormColorPickerCore.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormDatePickerCore.h"
#include "Vellum/FormDetailActionButtonCore.h"
#include "Vellum/FormDetailInfoButtonCore.h"
#include "Vellum/FormDistanceInputCore.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormDualInputCore.h"
#include "Vellum/FormDurationInputCore.h"
#include "Vellum/FormFromToDatePickerCore.h"
#include "Vellum/FormHintTextCore.h"
#include "Vellum/FormHotKeyInputCore.h"
#include "Vellum/FormMoneyInputCore.h"
#include "Vellum/FormMultilineTextInputCore.h"
#include "Vellum/FormNumberInputCore.h"
#include "Vellum/FormRadioButtonCore.h"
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

std::shared_ptr<FormElementButtonSelection> HeadlessFormViewFactory::buttonSelection() const {
    return FormBase::make<FormButtonSelectionCore>();
}

std::shared_ptr<FormElementCheckBox> HeadlessFormViewFactory::checkBox() const {
    return FormBase::make<FormCheckBoxCore>();
}

std::shared_ptr<FormRadioButtonCore> HeadlessFormViewFactory::radioButton() const {
    return FormBase::make<FormRadioButtonCore>();
}

std::shared_ptr<FormElementDropDown> HeadlessFormViewFactory::dropDown() const {
    return FormBase::make<FormDropDownCore>();
}

std::shared_ptr<FormElementNumberInput> HeadlessFormViewFactory::numberInput() const {
    return FormBase::make<FormNumberInputCore>();
}

std::shared_ptr<FormElementMoneyInput> HeadlessFormViewFactory::moneyInput() const {
    return FormBase::make<FormMoneyInputCore>();
}

std::shared_ptr<FormElementDistanceInput> HeadlessFormViewFactory::distanceInput() const {
    return FormBase::make<FormDistanceInputCore>();
}

std::shared_ptr<FormElementDatePicker> HeadlessFormViewFactory::datePicker() const {
    return FormBase::make<FormDatePickerCore>();
}

std::shared_ptr<FormElementFromToDatePicker> HeadlessFormViewFactory::fromToDatePicker() const {
    return FormBase::make<FormFromToDatePickerCore>();
}

std::shared_ptr<FormElementDurationInput> HeadlessFormViewFactory::durationInput() const {
    return FormBase::make<FormDurationInputCore>();
}

std::shared_ptr<FormElementMultilineTextInput> HeadlessFormViewFactory::multilineTextInput() const {
    return FormBase::make<FormMultilineTextInputCore>();
}

std::shared_ptr<FormElementColorPicker> HeadlessFormViewFactory::colorPicker() const {
    return FormBase::make<FormColorPickerCore>();
}

std::shared_ptr<FormHotKeyInputCore> HeadlessFormViewFactory::hotKeyInput() const {
    return FormBase::make<FormHotKeyInputCore>();
}

std::shared_ptr<FormDualElement>
HeadlessFormViewFactory::dualInput(std::shared_ptr<FormElement> left,
                                   std::shared_ptr<FormElement> right) const {
    return FormBase::make<FormDualInputCore>(std::move(left), std::move(right));
}

std::shared_ptr<FormElementDetailActionButton> HeadlessFormViewFactory::detailActionButton() const {
    return std::make_shared<FormDetailActionButtonCore>();
}

std::shared_ptr<FormElementDetailInfoButton> HeadlessFormViewFactory::detailInfoButton() const {
    return std::make_shared<FormDetailInfoButtonCore>();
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

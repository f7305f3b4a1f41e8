#pragma once

#include <QtCore/QString>

#include <memory>

class FormContainerView;
class FormDualElement;
class FormElement;
class FormElementButtonSelection;
class FormElementCheckBox;
class FormElementColorPicker;
class FormElementDatePicker;
class FormElementDetailActionButton;
class FormElementDetailInfoButton;
class FormElementDistanceInput;
class FormElementDropDown;
class FormElementDurationInput;
class FormElementFromToDatePicker;
class FormElementMoneyInput;
class FormElementMultilineTextInput;
class FormElementNumberInput;
class FormHotKeyInputCore;
class FormRadioButtonCore;
class FormContainerViewController;
class FormElementButton;
class FormElementHintText;
class FormElementSeparator;
class FormElementState;
class FormElementTextInput;
class FormPopoverWindow;
class FormRenderView;
class FormRenderViewController;

// The one place that makes elements, and the views of the controllers that show forms. A form
// keeps the factory it was made with and makes its own elements through it, so a form made
// with the headless factory runs without a display.
class FormViewFactoryProtocoll {
public:
    virtual ~FormViewFactoryProtocoll() = default;

    virtual std::shared_ptr<FormElementButton> button() const = 0;
    virtual std::shared_ptr<FormElementHintText> hintText() const = 0;
    virtual std::shared_ptr<FormElementSeparator> separator() const = 0;
    virtual std::shared_ptr<FormElementTextInput> textInput() const = 0;
    virtual std::shared_ptr<FormElementState> stateView() const = 0;
    virtual std::shared_ptr<FormElementButtonSelection> buttonSelection() const = 0;
    virtual std::shared_ptr<FormElementCheckBox> checkBox() const = 0;
    virtual std::shared_ptr<FormRadioButtonCore> radioButton() const = 0;
    virtual std::shared_ptr<FormElementDropDown> dropDown() const = 0;
    virtual std::shared_ptr<FormElementNumberInput> numberInput() const = 0;
    virtual std::shared_ptr<FormElementMoneyInput> moneyInput() const = 0;
    virtual std::shared_ptr<FormElementDistanceInput> distanceInput() const = 0;
    virtual std::shared_ptr<FormElementDatePicker> datePicker() const = 0;
    virtual std::shared_ptr<FormElementFromToDatePicker> fromToDatePicker() const = 0;
    virtual std::shared_ptr<FormElementDurationInput> durationInput() const = 0;
    virtual std::shared_ptr<FormElementMultilineTextInput> multilineTextInput() const = 0;
    virtual std::shared_ptr<FormElementColorPicker> colorPicker() const = 0;
    virtual std::shared_ptr<FormHotKeyInputCore> hotKeyInput() const = 0;
    virtual std::shared_ptr<FormDualElement> dualInput(std::shared_ptr<FormElement> left,
                                                       std::shared_ptr<FormElement> right) const = 0;
    // An on/off button without images.
    virtual std::shared_ptr<FormElementDetailActionButton> detailActionButton() const = 0;
    // An on/off button showing `imageName` while off and a closed lock while on.
    std::shared_ptr<FormElementDetailActionButton> detailActionButton(const QString& imageName) const;
    // An open lock that closes while on.
    std::shared_ptr<FormElementDetailActionButton> lockButton() const;
    // A stop sign that turns into a closed lock while on.
    std::shared_ptr<FormElementDetailActionButton> stopLockButton() const;
    virtual std::shared_ptr<FormElementDetailInfoButton> detailInfoButton() const = 0;

    // Owned by the controller; the view tells the controller when it goes first.
    virtual FormRenderView* makeRenderView(FormRenderViewController& controller) const = 0;
    virtual FormContainerView* makeContainerView(FormContainerViewController& controller) const = 0;
    virtual std::unique_ptr<FormPopoverWindow> makePopoverWindow() const = 0;
};

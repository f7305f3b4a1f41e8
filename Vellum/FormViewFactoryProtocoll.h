#pragma once

#include <memory>

class FormContainerView;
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

    // Owned by the controller; the view tells the controller when it goes first.
    virtual FormRenderView* makeRenderView(FormRenderViewController& controller) const = 0;
    virtual FormContainerView* makeContainerView(FormContainerViewController& controller) const = 0;
    virtual std::unique_ptr<FormPopoverWindow> makePopoverWindow() const = 0;
};

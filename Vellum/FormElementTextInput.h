#pragma once

#include "Vellum/FormElement.h"
#include "Vellum/FormValueEnums.h"

// A single-line text field.
class FormElementTextInput : public virtual FormElement {
public:
    using EnterPressed = std::function<void(FormElementTextInput& input)>;

    virtual EnterPressed enterPressed() const = 0;
    virtual void setEnterPressed(EnterPressed handler) = 0;
    virtual QString placeholder() const = 0;
    virtual void setPlaceholder(const QString& placeholder) = 0;
    virtual QString value() const = 0;
    virtual void setValue(const QString& value) = 0;
    // Set before the form renders: the control is chosen when the form is laid out.
    virtual TextInputType type() const = 0;
    virtual void setType(TextInputType type) = 0;
    // Ends editing: the field gives up the keyboard focus.
    virtual void resignFocus() = 0;
};

#pragma once

#include "Vellum/FormElement.h"

// A message that takes a form's place (an error, an empty result) with one button.
class FormElementState : public virtual FormElement {
public:
    virtual QString title() const = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual QString message() const = 0;
    virtual void setMessage(const QString& message) = 0;
    virtual QString buttonTitle() const = 0;
    virtual void setButtonTitle(const QString& title) = 0;
    // Stores `action` for the button, clears the form's title, hides every element of the
    // form and adds this state view as its last element.
    virtual void show(Form& form, std::function<void()> action) = 0;
};

#pragma once

#include "Vellum/FormElement.h"

// A push button in a form.
class FormElementButton : public virtual FormElement {
public:
    using ClickedHandler = std::function<void(FormElementButton& button)>;

    virtual QString title() const = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual ClickedHandler buttonClickedHandler() const = 0;
    virtual void setButtonClickedHandler(ClickedHandler handler) = 0;
};

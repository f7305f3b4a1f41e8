#pragma once

#include "Vellum/FormElement.h"

// Two elements side by side in one row under one label, shown to the form as one element.
class FormDualElement : public virtual FormElement {
public:
    virtual std::shared_ptr<FormElement> leftElement() const = 0;
    virtual std::shared_ptr<FormElement> rightElement() const = 0;
};

#pragma once

#include "Vellum/FormElement.h"

// An amount of money in a text field. Until the currency code is first set, amounts show in
// the currency of the user's locale; an empty code shows plain decimal numbers.
class FormElementMoneyInput : public virtual FormElement {
public:
    virtual QString currencyCode() const = 0;
    virtual void setCurrencyCode(const QString& code) = 0;
    virtual double value() const = 0;
    virtual void setValue(double value) = 0;
};

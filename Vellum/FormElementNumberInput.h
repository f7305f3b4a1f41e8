#pragma once

#include "Plinth/DecimalFormatter.h"
#include "Vellum/FormElement.h"

#include <optional>

// A number in a text field, read and shown by the formatter the form gives it; without
// one it reads 0 and shows "0".
class FormElementNumberInput : public virtual FormElement {
public:
    virtual double value() const = 0;
    virtual void setValue(double value) = 0;
    virtual std::optional<DecimalFormatter> formatter() const = 0;
    virtual void setFormatter(const std::optional<DecimalFormatter>& formatter) = 0;
};

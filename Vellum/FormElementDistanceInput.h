#pragma once

#include "Vellum/FormElement.h"

// A distance in metres, shown and typed in kilometres or miles as the locale measures.
class FormElementDistanceInput : public virtual FormElement {
public:
    virtual double value() const = 0;
    virtual void setValue(double metres) = 0;
};

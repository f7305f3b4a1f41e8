#pragma once

#include "Vellum/FormElement.h"

// A horizontal line between groups of elements; a transparent one is only a small gap.
class FormElementSeparator : public virtual FormElement {
public:
    virtual bool isTransparent() const = 0;
    virtual void setTransparent(bool transparent) = 0;
};

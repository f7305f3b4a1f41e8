#pragma once

#include "Vellum/FormElement.h"

// A question-mark button beside an element that shows a Markdown explanation in a small panel.
class FormElementDetailInfoButton : public virtual FormDetailElement {
public:
    virtual QString infoText() const = 0;
    virtual void setInfoText(const QString& text) = 0;
};

#pragma once

#include "Vellum/FormElement.h"

// A box for several lines of plain text with a one-line hint under it. Return adds a line;
// Ctrl+Return ends the input through `dismissHandler`.
class FormElementMultilineTextInput : public virtual FormElement {
public:
    using DismissHandler = std::function<void(FormElementMultilineTextInput& input)>;

    virtual bool enableSpellChecking() const = 0;
    virtual void setEnableSpellChecking(bool enable) = 0;
    // Empty hides the hint line.
    virtual QString hintText() const = 0;
    virtual void setHintText(const QString& text) = 0;
    virtual QString value() const = 0;
    virtual void setValue(const QString& text) = 0;
    virtual DismissHandler dismissHandler() const = 0;
    virtual void setDismissHandler(DismissHandler handler) = 0;
};

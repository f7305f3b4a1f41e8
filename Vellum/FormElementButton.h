#pragma once

#include "Vellum/FormElement.h"
#include "Vellum/FormValueEnums.h"

// A push button in a form. A click calls the click handler; it neither marks the button
// changed nor calls `valueChanged`.
class FormElementButton : public virtual FormElement {
public:
    using ClickedHandler = std::function<void(FormElementButton& button)>;

    // Where the button sits in its row; a text-only button also aligns its text so.
    virtual Qt::Alignment alignment() const = 0;
    virtual void setAlignment(Qt::Alignment alignment) = 0;
    virtual QString title() const = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual bool parseMarkdown() const = 0;
    virtual void setParseMarkdown(bool parseMarkdown) = 0;
    virtual FormButtonStyle style() const = 0;
    virtual void setStyle(FormButtonStyle style) = 0;
    // A spinner inside the button; the button cannot be clicked while it shows.
    virtual bool showProgress() const = 0;
    virtual void setShowProgress(bool showProgress) = 0;
    virtual ClickedHandler buttonClickedHandler() const = 0;
    virtual void setButtonClickedHandler(ClickedHandler handler) = 0;
    virtual void setHasDestructiveAction(bool destructive) = 0;
    // Set by the form on its default button while the form cannot be finished; a held-back
    // button shows disabled and cannot be clicked, whatever `enabled` says.
    virtual bool isHeldBack() const = 0;
    virtual void setHeldBack(bool heldBack) = 0;
};

#pragma once

#include "Vellum/FormElement.h"

#include <optional>

// An on/off image button beside an element (a lock, a stop sign); each click flips it, marks
// it changed and tells the form.
class FormElementDetailActionButton : public virtual FormDetailElement {
public:
    virtual bool isOn() const = 0;
    virtual void setOn(bool on) = 0;
    // The bubble's text after a click that turns the button on; `toolTip` after one that turns it off.
    virtual QString isOnToolTip() const = 0;
    virtual void setIsOnToolTip(const QString& toolTip) = 0;
    // Icon names of the desktop's theme.
    virtual std::optional<QString> offImageName() const = 0;
    virtual void setOffImageName(const std::optional<QString>& name) = 0;
    virtual std::optional<QString> onImageName() const = 0;
    virtual void setOnImageName(const std::optional<QString>& name) = 0;
    virtual std::optional<QString> title() const = 0;
    virtual void setTitle(const std::optional<QString>& title) = 0;
};

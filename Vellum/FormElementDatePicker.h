#pragma once

#include "Vellum/FormElement.h"
#include "Vellum/FormValueEnums.h"

#include <QtCore/QDateTime>

#include <optional>

// An optional point in time: a date, a time of day or both. Without a value the pickers
// are greyed out and show the prompt value; ticking the check box takes the prompt value.
class FormElementDatePicker : public virtual FormElement {
public:
    virtual DatePickerMode mode() const = 0;
    virtual void setMode(DatePickerMode mode) = 0;
    // Whether the check box that adds and removes the value is offered.
    virtual bool showsClearButton() const = 0;
    virtual void setShowsClearButton(bool shows) = 0;
    virtual std::optional<QDateTime> value() const = 0;
    virtual void setValue(const std::optional<QDateTime>& value) = 0;
    virtual QDateTime promptValue() const = 0;
    virtual void setPromptValue(const QDateTime& value) = 0;
    // When the value last changed: written by the form, and now whenever the user edits a picker.
    virtual QDateTime lastChanged() const = 0;
    virtual void setLastChanged(const QDateTime& date) = 0;
    // The value just before the user's latest edit of the pickers or the check box (none
    // before any edit, or when there was no value then): what the edit changed from.
    virtual std::optional<QDateTime> valueBeforeUserChange() const = 0;
};

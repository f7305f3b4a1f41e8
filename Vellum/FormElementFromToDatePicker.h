#pragma once

#include "Vellum/FormElement.h"
#include "Vellum/FormValueEnums.h"

#include <QtCore/QDateTime>

#include <optional>

// A range of two date pickers whose end never stays before its start while the user edits.
// Values written by code are kept as written.
class FormElementFromToDatePicker : public virtual FormElement {
public:
    virtual DatePickerMode mode() const = 0;
    virtual void setMode(DatePickerMode mode) = 0;
    virtual std::optional<QDateTime> fromValue() const = 0;
    virtual void setFromValue(const std::optional<QDateTime>& value) = 0;
    virtual QDateTime fromPromptValue() const = 0;
    virtual void setFromPromptValue(const QDateTime& value) = 0;
    virtual std::optional<QDateTime> toValue() const = 0;
    virtual void setToValue(const std::optional<QDateTime>& value) = 0;
    virtual QDateTime toPromptValue() const = 0;
    virtual void setToPromptValue(const QDateTime& value) = 0;
    // The text between the pickers.
    virtual QString toText() const = 0;
    virtual void setToText(const QString& text) = 0;
    // Only the start offers the check box.
    virtual bool showsClearButton() const = 0;
    virtual void setShowsClearButton(bool shows) = 0;
};

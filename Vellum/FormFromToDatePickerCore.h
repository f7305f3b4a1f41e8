#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormDatePickerCore.h"
#include "Vellum/FormElementFromToDatePicker.h"

// Two date pickers in mode `date` without check boxes. Its enabled and changed states are
// the pickers'; a user edit of either keeps the range in order, then tells the form once.
class FormFromToDatePickerCore : public FormBase, public FormElementFromToDatePicker {
public:
    DatePickerMode mode() const override { return m_mode; }
    void setMode(DatePickerMode mode) override;
    std::optional<QDateTime> fromValue() const override { return m_fromPicker->value(); }
    void setFromValue(const std::optional<QDateTime>& value) override { m_fromPicker->setValue(value); }
    QDateTime fromPromptValue() const override { return m_fromPicker->promptValue(); }
    void setFromPromptValue(const QDateTime& value) override { m_fromPicker->setPromptValue(value); }
    std::optional<QDateTime> toValue() const override { return m_toPicker->value(); }
    void setToValue(const std::optional<QDateTime>& value) override { m_toPicker->setValue(value); }
    QDateTime toPromptValue() const override { return m_toPicker->promptValue(); }
    void setToPromptValue(const QDateTime& value) override { m_toPicker->setPromptValue(value); }
    QString toText() const override { return m_toText; }
    void setToText(const QString& text) override { m_toText = text; }
    bool showsClearButton() const override { return m_showsClearButton; }
    void setShowsClearButton(bool shows) override;
    bool enabled() const override;
    void setEnabled(bool enabled) override;
    bool hasChanges() const override;
    void setHasChanges(bool hasChanges) override;
    void setupViews() override;

    FormDatePickerCore& fromPicker() const { return *m_fromPicker; }
    FormDatePickerCore& toPicker() const { return *m_toPicker; }

protected:
    // A new picker of the element's kind; the element sets it up for the range.
    virtual std::shared_ptr<FormDatePickerCore> makePicker() const;

private:
    void fromChanged();
    void toChanged();
    void tellForm();

    DatePickerMode m_mode = DatePickerMode::date;
    bool m_showsClearButton = false;
    QString m_toText = QStringLiteral("-");
    std::shared_ptr<FormDatePickerCore> m_fromPicker;
    std::shared_ptr<FormDatePickerCore> m_toPicker;
};

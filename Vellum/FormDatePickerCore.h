#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementDatePicker.h"

// The date picker's rules: what the pickers and the check box show, and the value an edit
// of the pickers makes (whole minutes, in the current time zone).
class FormDatePickerCore : public FormBase, public FormElementDatePicker {
public:
    FormDatePickerCore();

    DatePickerMode mode() const override { return m_mode; }
    void setMode(DatePickerMode mode) override;
    bool showsClearButton() const override { return m_showsClearButton; }
    void setShowsClearButton(bool shows) override;
    std::optional<QDateTime> value() const override { return m_value; }
    void setValue(const std::optional<QDateTime>& value) override;
    QDateTime promptValue() const override { return m_promptValue; }
    void setPromptValue(const QDateTime& value) override;
    QDateTime lastChanged() const override { return m_lastChanged; }
    void setLastChanged(const QDateTime& date) override { m_lastChanged = date; }
    std::optional<QDateTime> valueBeforeUserChange() const override { return m_valueBeforeUserChange; }
    void setEnabled(bool enabled) override;

    // The moment both pickers show: the value, else the prompt value.
    QDateTime shownDate() const { return m_value.value_or(m_promptValue); }
    // The day and the clock time that the pickers show for that moment, in the calendar's
    // time zone whatever zone the date is given in: a date read from the store is in UTC.
    QDate shownDay() const;
    QTime shownTime() const;
    bool arePickersEnabled() const { return enabled() && m_value.has_value(); }
    bool isCheckBoxTicked() const { return m_value.has_value(); }

    // How the user changed a picker: wrote a value, or stepped the time (arrow keys, wheel).
    enum class Edit { set, stepTime };
    // The user changed a picker: the date picker shows `date`, the time picker `time`. A
    // clock time written that the clocks skip moves on by the gap's length, one they repeat
    // is its first pass. A step of the time moves the value by as much time as the clock
    // stepped, so that hour steps pass either change an hour at a time, through both passes
    // of a repeated hour, and never stick at a gap.
    void pickersChanged(const QDate& date, const QTime& time, Edit edit = Edit::set);
    // The user ticked or unticked the check box.
    void checkBoxClicked(bool ticked);

protected:
    // The pickers and the check box show the state again.
    virtual void updatePickers() {}
    // The pickers shown change with the mode and the check box.
    virtual void rebuildLayout() {}

private:
    DatePickerMode m_mode = DatePickerMode::dateTime;
    bool m_showsClearButton = true;
    std::optional<QDateTime> m_value;
    std::optional<QDateTime> m_valueBeforeUserChange;
    QDateTime m_promptValue;
    QDateTime m_lastChanged;
};

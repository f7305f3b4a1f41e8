#include "Vellum/FormDatePickerCore.h"

#include "Plinth/Clock.h"

FormDatePickerCore::FormDatePickerCore() : m_promptValue(Clock::now()), m_lastChanged(m_promptValue) {}

void FormDatePickerCore::setMode(DatePickerMode mode) {
    m_mode = mode;
    rebuildLayout();
}

void FormDatePickerCore::setShowsClearButton(bool shows) {
    m_showsClearButton = shows;
    updatePickers();
    rebuildLayout();
}

void FormDatePickerCore::setValue(const std::optional<QDateTime>& value) {
    m_value = value;
    updatePickers();
}

void FormDatePickerCore::setPromptValue(const QDateTime& value) {
    m_promptValue = value;
    updatePickers();
}

void FormDatePickerCore::setEnabled(bool enabled) {
    FormBase::setEnabled(enabled);
    updatePickers();
}

void FormDatePickerCore::pickersChanged(const QDate& date, const QTime& time) {
    if (!arePickersEnabled())
        return;
    // Seconds are never taken. A time alone keeps the day the pickers show.
    const QTime minute(time.hour(), time.minute());
    const QDate day = m_mode == DatePickerMode::time ? shownDate().date() : date;
    const QTime clock = m_mode == DatePickerMode::date ? QTime(0, 0) : minute;
    const QDateTime made(day, clock);
    m_lastChanged = Clock::now();
    m_value = made.isValid() ? std::optional(made) : std::nullopt;
    updatePickers();
    reportUserChange();
}

void FormDatePickerCore::checkBoxClicked(bool ticked) {
    if (!enabled())
        return;
    m_value = ticked ? std::optional(m_promptValue) : std::nullopt;
    updatePickers();
    reportUserChange();
}

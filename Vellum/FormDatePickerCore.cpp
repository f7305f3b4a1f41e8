#include "Vellum/FormDatePickerCore.h"

#include "Plinth/Clock.h"

namespace {

// The moment a day and a wall-clock time name in the current time zone. In the hour the clocks
// skip, the clock counts on from the day's start (02:30 becomes 03:30); in the hour they
// repeat, the first pass counts.
QDateTime localMoment(const QDate& day, const QTime& clock) {
    QDateTime made(day, clock);
    if (!made.isValid())
        return day.startOfDay().addSecs(QTime(0, 0).secsTo(clock));
    if (const QDateTime earlier = made.addSecs(-3600); earlier.date() == day && earlier.time() == clock)
        return earlier;
    return made;
}

} // namespace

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
    const QDateTime made = localMoment(day, clock);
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

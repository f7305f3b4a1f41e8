#include "Vellum/FormDatePickerCore.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"

namespace {

qint64 wallClockSecs(const DateComponents& c) {
    return QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second), QTimeZone::utc())
        .toSecsSinceEpoch();
}

// The moment a day and a wall-clock time name in the calendar's time zone, by the calendar's
// rule: in the hour the clocks skip, on by the gap's length (02:30 becomes 03:30); in the
// hour they repeat, the first pass. A step of the time instead moves the moment shown, in
// whole minutes, by the time the clock was stepped.
QDateTime localMoment(const QDate& day, const QTime& clock, const QDateTime& shown,
                      FormDatePickerCore::Edit edit) {
    const DateCalendar calendar = Date::calendar();
    const DateComponents wanted{day.year(), day.month(), day.day(), clock.hour(), clock.minute()};
    if (edit != FormDatePickerCore::Edit::stepTime)
        return calendar.date(wanted);
    const QDateTime from = Date::dateByClippingSeconds(shown);
    return from.addSecs(wallClockSecs(wanted) - wallClockSecs(calendar.components(from)));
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

QDate FormDatePickerCore::shownDay() const {
    const DateComponents shown = Date::calendar().components(shownDate());
    return QDate(shown.year, shown.month, shown.day);
}

QTime FormDatePickerCore::shownTime() const {
    const DateComponents shown = Date::calendar().components(shownDate());
    return QTime(shown.hour, shown.minute, shown.second);
}

void FormDatePickerCore::setEnabled(bool enabled) {
    FormBase::setEnabled(enabled);
    updatePickers();
}

void FormDatePickerCore::pickersChanged(const QDate& date, const QTime& time, Edit edit) {
    if (!arePickersEnabled())
        return;
    // Seconds are never taken. A time alone keeps the day the pickers show; a date alone
    // means the day's first instant.
    const QDate day = m_mode == DatePickerMode::time ? shownDay() : date;
    QDateTime made;
    if (day.isValid() && (m_mode == DatePickerMode::date || !time.isValid()))
        made = Date::calendar().startOfDay(DateComponents{day.year(), day.month(), day.day()});
    else if (day.isValid())
        made = localMoment(day, QTime(time.hour(), time.minute()), shownDate(), edit);
    m_lastChanged = Clock::now();
    m_valueBeforeUserChange = m_value;
    m_value = made.isValid() ? std::optional(made) : std::nullopt;
    updatePickers();
    reportUserChange();
}

void FormDatePickerCore::checkBoxClicked(bool ticked) {
    if (!enabled())
        return;
    m_valueBeforeUserChange = m_value;
    m_value = ticked ? std::optional(m_promptValue) : std::nullopt;
    updatePickers();
    reportUserChange();
}

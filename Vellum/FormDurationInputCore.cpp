#include "Vellum/FormDurationInputCore.h"

#include <cmath>

FormDurationInputCore::FormDurationInputCore() {
    m_formatter.setMaximumFractionDigits(0);
    m_formatter.setUsesGroupingSeparator(false);
}

void FormDurationInputCore::setHideLock(bool hide) {
    m_hideLock = hide;
    if (hide)
        m_isLocked = false;
    updateInputStates();
}

void FormDurationInputCore::setLocked(bool locked) {
    m_isLocked = locked;
    updateInputStates();
}

void FormDurationInputCore::setEnabled(bool enabled) {
    FormBase::setEnabled(enabled);
    updateInputStates();
}

void FormDurationInputCore::setWorkingDayLength(double seconds) {
    m_workingDayLength = seconds;
    for (QString& text : m_texts)
        text.clear();
    m_seconds = 0;
    rebuildFields();
}

QString FormDurationInputCore::text(Field field) const {
    return m_texts[int(field)];
}

double FormDurationInputCore::read(Field field) const {
    // Text that is no number counts 0; a fraction counts as it stands.
    return m_formatter.number(m_texts[int(field)].trimmed()).value_or(0.0);
}

double FormDurationInputCore::value() const {
    const double days = hasWorkingDayField() ? read(Field::workingDays) * m_workingDayLength : 0;
    return days + read(Field::hours) * 3600 + read(Field::minutes) * 60 + m_seconds;
}

void FormDurationInputCore::setValue(double seconds) {
    const double sign = seconds < 0 ? -1 : 1;
    double magnitude = std::isfinite(seconds) ? std::abs(seconds) : 0;
    double days = 0;
    if (hasWorkingDayField()) {
        days = std::floor(magnitude / m_workingDayLength);
        magnitude -= days * m_workingDayLength;
    }
    const double hours = std::floor(magnitude / 3600);
    const double minutes = std::floor((magnitude - hours * 3600) / 60);
    m_seconds = sign * (magnitude - hours * 3600 - minutes * 60);
    // A zero part shows no minus sign.
    auto show = [this, sign](double part) {
        const double number = part == 0 ? 0.0 : sign * part;
        return m_formatter.string(number).value_or(QString::number(number));
    };
    m_texts[int(Field::workingDays)] = hasWorkingDayField() ? show(days) : QString();
    m_texts[int(Field::hours)] = show(hours);
    m_texts[int(Field::minutes)] = show(minutes);
    refreshFields();
}

void FormDurationInputCore::fieldTextDidChange(Field field, const QString& text) {
    if (!areFieldsEnabled())
        return;
    m_texts[int(field)] = text;
    reportUserChange();
}

void FormDurationInputCore::clickLock() {
    m_isLocked = !m_isLocked;
    updateInputStates();
    if (const LockButtonClicked handler = m_lockButtonClicked)
        handler();
}

#include "Vellum/FormDurationInputCore.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Seconds of some thirty million years: a date moved by a longer duration could leave the
// range that dates are counted in, and a record's start or end would be lost.
constexpr double kLongestSeconds = 1e15;

} // namespace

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
    for (const Field field : {Field::workingDays, Field::hours, Field::minutes})
        setField(field, QString(), 0);
    m_seconds = 0;
    rebuildFields();
    validityMayHaveChanged();
}

QString FormDurationInputCore::text(Field field) const {
    return m_texts[int(field)];
}

bool FormDurationInputCore::isValid(Field field) const {
    return m_isValid[int(field)];
}

bool FormDurationInputCore::isValid() const {
    return std::all_of(std::begin(m_isValid), std::end(m_isValid), [](bool valid) { return valid; });
}

void FormDurationInputCore::setField(Field field, const QString& text, double number) {
    m_texts[int(field)] = text;
    m_numbers[int(field)] = number;
    m_isValid[int(field)] = true;
}

std::optional<double> FormDurationInputCore::read(const QString& text) const {
    // Empty text counts 0 and a fraction as it stands; "NaN", "∞" and "1e999" read, but as no
    // finite number, so they count as nothing.
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> number = m_formatter.number(text.trimmed());
    return number && std::isfinite(*number) ? number : std::nullopt;
}

double FormDurationInputCore::value() const {
    const double days = hasWorkingDayField() ? m_numbers[int(Field::workingDays)] * m_workingDayLength : 0;
    return days + m_numbers[int(Field::hours)] * 3600 + m_numbers[int(Field::minutes)] * 60 + m_seconds;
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
    auto show = [this, sign](Field field, double part) {
        const double number = part == 0 ? 0.0 : sign * part;
        setField(field, m_formatter.string(number).value_or(QString::number(number)), number);
    };
    if (hasWorkingDayField())
        show(Field::workingDays, days);
    else
        setField(Field::workingDays, QString(), 0);
    show(Field::hours, hours);
    show(Field::minutes, minutes);
    refreshFields();
    validityMayHaveChanged();
}

void FormDurationInputCore::fieldTextDidChange(Field field, const QString& text) {
    if (!areFieldsEnabled())
        return;
    const int index = int(field);
    m_texts[index] = text;
    // From the user's first edit on, the duration is what the fields show.
    m_seconds = 0;
    const double before = m_numbers[index];
    const std::optional<double> number = read(text);
    m_numbers[index] = number.value_or(before);
    // Numbers too large for a duration count as nothing either.
    m_isValid[index] = number && std::abs(value()) <= kLongestSeconds;
    if (!m_isValid[index])
        m_numbers[index] = before;
    refreshFields();
    validityMayHaveChanged();
    reportUserChange();
}

void FormDurationInputCore::clickLock() {
    m_isLocked = !m_isLocked;
    updateInputStates();
    if (const LockButtonClicked handler = m_lockButtonClicked)
        handler();
}

#include "Vellum/FormNumericTextCore.h"

#include <cmath>

std::optional<double> FormNumericTextCore::readFinite(const QString& text) const {
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> value = read(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

void FormNumericTextCore::textDidChange(const QString& text) {
    m_text = text;
    const std::optional<double> value = readFinite(text);
    m_isValid = value.has_value();
    if (value)
        m_value = *value;
    refreshText();
    validityMayHaveChanged();
    reportUserChange();
}

void FormNumericTextCore::editingDidEnd() {
    if (!m_isValid || !rewritesWhenEditingEnds())
        return;
    showValue(m_value);
    // The rewritten text may be rounded: the value is what the field now shows.
    if (const std::optional<double> shown = readFinite(m_text))
        m_value = *shown;
}

void FormNumericTextCore::showValue(double value) {
    m_value = std::isfinite(value) ? value : 0.0;
    m_text = write(m_value);
    m_isValid = true;
    refreshText();
    validityMayHaveChanged();
}

#include "Vellum/FormNumericTextCore.h"

void FormNumericTextCore::textDidChange(const QString& text) {
    m_text = text;
    const std::optional<double> value = text.trimmed().isEmpty() ? std::optional(0.0) : read(text);
    m_isValid = value.has_value();
    if (value)
        m_value = *value;
    refreshText();
    reportUserChange();
}

void FormNumericTextCore::editingDidEnd() {
    if (!m_isValid || !rewritesWhenEditingEnds())
        return;
    showValue(m_value);
    // The rewritten text may be rounded: the value is what the field now shows.
    if (const std::optional<double> shown = read(m_text))
        m_value = *shown;
}

void FormNumericTextCore::showValue(double value) {
    m_value = value;
    m_text = write(value);
    m_isValid = true;
    refreshText();
}

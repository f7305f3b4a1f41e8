#include "Vellum/FormNumberInputCore.h"

std::optional<double> FormNumberInputCore::read(const QString& text) const {
    if (!m_formatter)
        return 0.0;
    return m_formatter->number(text.trimmed());
}

QString FormNumberInputCore::write(double value) const {
    const std::optional<QString> text = m_formatter ? m_formatter->string(value) : std::nullopt;
    return text.value_or(QStringLiteral("0"));
}

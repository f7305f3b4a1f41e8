#include "Vellum/FormDistanceInputCore.h"

void FormDistanceInputCore::setupViews() {
    FormNumericTextCore::setupViews();
    showValue(0);
}

std::optional<double> FormDistanceInputCore::read(const QString& text) const {
    const double metres = m_formatter.distanceFromString(text);
    return metres < 0 ? std::nullopt : std::optional(metres);
}

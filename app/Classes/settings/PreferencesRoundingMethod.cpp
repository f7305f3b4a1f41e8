#include "app/Classes/settings/PreferencesRoundingMethod.h"

std::optional<PreferencesRoundingMethod> preferencesRoundingMethod(qint64 rawValue) {
    switch (rawValue) {
    case 0:
        return PreferencesRoundingMethod::down;
    case 1:
        return PreferencesRoundingMethod::nearest;
    case 2:
        return PreferencesRoundingMethod::up;
    default:
        return std::nullopt;
    }
}

std::optional<PreferencesRoundingMethod> preferencesRoundingMethodFromImportValue(const QString& value) {
    if (value == QLatin1String("DOWN"))
        return PreferencesRoundingMethod::down;
    if (value == QLatin1String("NEAREST"))
        return PreferencesRoundingMethod::nearest;
    if (value == QLatin1String("UP"))
        return PreferencesRoundingMethod::up;
    return std::nullopt;
}

#pragma once

#include <QtCore/QString>

#include <optional>

// How a duration is rounded to a step; the raw values are stored in projects, tasks and
// the per-device defaults.
enum class PreferencesRoundingMethod : int {
    down = 0,
    nearest = 1,
    up = 2,
};

// The case of a stored raw value; none for anything outside 0 to 2.
std::optional<PreferencesRoundingMethod> preferencesRoundingMethod(qint64 rawValue);
// The case named by an import file ("DOWN", "NEAREST", "UP"); none for any other word.
std::optional<PreferencesRoundingMethod> preferencesRoundingMethodFromImportValue(const QString& value);

#pragma once

#include <QtCore/QtGlobal>

#include <optional>

// Where an object lives: on this user's devices, or on the team server.
enum class SourceType : int {
    local = 0,
    team = 1,
};

// None for any raw value but 0 and 1.
inline std::optional<SourceType> sourceTypeFromRawValue(qint64 rawValue) {
    if (rawValue == 0 || rawValue == 1)
        return SourceType(rawValue);
    return std::nullopt;
}

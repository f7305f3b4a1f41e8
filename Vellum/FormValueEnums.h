#pragma once

#include <QtCore/QtGlobal>

#include <optional>

// The look of a button element.
enum class FormButtonStyle { rounded = 0, textOnly = 1 };
// Which parts a date picker element shows.
enum class DatePickerMode { time = 0, date = 1, dateTime = 2 };
// Which control a text input element uses.
enum class TextInputType { text = 0, secure = 1, search = 2, email = 3, readonly = 4 };

// The case with the raw value `raw`, nothing when no case has it.
template <typename E> std::optional<E> formEnumFromRaw(qint64 raw);

template <> inline std::optional<FormButtonStyle> formEnumFromRaw(qint64 raw) {
    return raw >= 0 && raw <= 1 ? std::optional(FormButtonStyle(raw)) : std::nullopt;
}
template <> inline std::optional<DatePickerMode> formEnumFromRaw(qint64 raw) {
    return raw >= 0 && raw <= 2 ? std::optional(DatePickerMode(raw)) : std::nullopt;
}
template <> inline std::optional<TextInputType> formEnumFromRaw(qint64 raw) {
    return raw >= 0 && raw <= 4 ? std::optional(TextInputType(raw)) : std::nullopt;
}

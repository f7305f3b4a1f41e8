#pragma once

#include <QtCore/QVariant>

#include <optional>

// Whether a value is a number, and which kind, decided in one place for every layer: the
// settings file, the object store, scripts and formatters all see the same types as numbers.
// A bool is no number here; callers that read it as 0 or 1 say so themselves.
namespace Numbers {

// An integer of any width and signedness.
bool isInteger(const QVariant& value);
// A float or a double.
bool isFloat(const QVariant& value);
bool isNumber(const QVariant& value);

// The whole part of the value, when a 64-bit integer can hold it; nothing for NaN, the
// infinities and numbers beyond, whose conversion would be undefined.
std::optional<qint64> wholePart(double value);
// The value itself, when it is a whole number that a 64-bit integer can hold.
std::optional<qint64> wholeNumber(double value);

} // namespace Numbers

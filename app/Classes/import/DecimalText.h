#pragma once

#include <QtCore/QString>

#include <optional>

// Numbers in the files of other programs, written as the C locale writes them: a point as
// the decimal separator, no grouping, no white space around. Anything else, and a value
// too large to hold, is no number.
std::optional<double> decimalNumber(const QString& text);
std::optional<qint64> decimalInteger(const QString& text);

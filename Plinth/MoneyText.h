#pragma once

#include <QtCore/QString>

#include <optional>

class DecimalFormatter;

// Reading typed amounts of money as forgivingly as possible, and writing them back, with
// the caller's money formatter. Run on one thread at a time: the fallbacks share one
// decimal formatter whose locale each call sets.
namespace MoneyText {

// The formatter's reading of the text; else of the text without blanks; else of its digits,
// its locale's separators, "," and "." by the locale; else of those as a plain number with at
// most one point; none when no step reads it. Digits of any script count, so that the
// locale's own ("١٢٣" in Arabic) read as the digits they are. A minus sign in front of the
// first digit keeps the amount negative through every step.
std::optional<double> readCurrencyString(const DecimalFormatter& formatter, const QString& text);
// The same, with 0 for text that no step reads.
double currencyStringToValue(const DecimalFormatter& formatter, const QString& text);
// The formatter's text; else a plain decimal text in its locale; else the shortest text of
// the number. Never empty.
QString currencyValueToString(const DecimalFormatter& formatter, double value);

} // namespace MoneyText

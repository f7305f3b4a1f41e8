#include "Plinth/MoneyText.h"

#include "Plinth/DecimalFormatter.h"

#include <QtCore/QRegularExpression>

#include <mutex>

namespace {

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

// The one decimal formatter behind the fallbacks, made on first use.
DecimalFormatter& sharedDecimalFormatter() {
    static DecimalFormatter formatter(DecimalFormatter::Style::Decimal);
    return formatter;
}

bool isMinusSign(QChar c) {
    return c == QLatin1Char('-') || c == QChar(0x2212) || c == QChar(0xFE63) || c == QChar(0xFF0D);
}

// A minus sign before the first digit: "-12,50 €", "€ -12.50", "−$12.50".
bool isNegativeAmount(const QString& text) {
    for (QChar c : text) {
        if (c.isDigit())
            return false;
        if (isMinusSign(c))
            return true;
    }
    return false;
}

// Digits with at most one point as the decimal separator, nothing else; digits of other
// scripts count as theirs.
std::optional<double> plainNumber(const QString& text) {
    QString latin;
    latin.reserve(text.size());
    for (const QChar c : text)
        latin.append(c.isDigit() ? QChar(u'0' + c.digitValue()) : c);
    static const QRegularExpression posix(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    if (!posix.match(latin).hasMatch() || !latin.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return std::nullopt;
    bool ok = false;
    const double value = latin.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The digits, of any script, and the separators of numbers: the locale's own, "," and ".".
QString numericPart(const QString& text, const QLocale& locale) {
    const QString separators = locale.decimalPoint() + locale.groupSeparator() + QStringLiteral(",.");
    QString part;
    for (const QChar c : text) {
        if (c.isDigit() || separators.contains(c))
            part.append(c);
    }
    return part;
}

} // namespace

namespace MoneyText {

std::optional<double> readCurrencyString(const DecimalFormatter& formatter, const QString& text) {
    if (const std::optional<double> value = formatter.number(text))
        return value;

    // Blanks and tabs, the no-break spaces of currency formats among them; not line breaks.
    QString withoutBlanks;
    withoutBlanks.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char('\t') && c.category() != QChar::Separator_Space)
            withoutBlanks.append(c);
    }
    if (const std::optional<double> value = formatter.number(withoutBlanks))
        return value;

    // The remaining steps see digits and separators only; the sign is taken from the text.
    const double sign = isNegativeAmount(text) ? -1.0 : 1.0;
    const QString digits = numericPart(text, formatter.locale());
    {
        std::lock_guard lock(sharedMutex());
        DecimalFormatter& shared = sharedDecimalFormatter();
        shared.setLocale(formatter.locale());
        if (const std::optional<double> value = shared.number(digits))
            return sign * *value;
    }
    if (const std::optional<double> value = plainNumber(digits))
        return sign * *value;
    return std::nullopt;
}

double currencyStringToValue(const DecimalFormatter& formatter, const QString& text) {
    return readCurrencyString(formatter, text).value_or(0.0);
}

QString currencyValueToString(const DecimalFormatter& formatter, double value) {
    if (const std::optional<QString> text = formatter.string(value); text && !text->isEmpty())
        return *text;
    {
        std::lock_guard lock(sharedMutex());
        DecimalFormatter& shared = sharedDecimalFormatter();
        shared.setLocale(formatter.locale());
        if (const std::optional<QString> text = shared.string(value); text && !text->isEmpty())
            return *text;
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace MoneyText

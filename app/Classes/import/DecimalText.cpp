#include "app/Classes/import/DecimalText.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <limits>

std::optional<double> decimalNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

std::optional<qint64> decimalInteger(const QString& text) {
    // Read by hand: a file holds one for every entry, and a pattern costs more than the rest.
    const bool negative = text.startsWith(u'-');
    qsizetype at = negative || text.startsWith(u'+') ? 1 : 0;
    if (at == text.size())
        return std::nullopt;
    const quint64 largest = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                     : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t digit = text[at].unicode();
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        if (magnitude > (largest - (digit - u'0')) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + (digit - u'0');
    }
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

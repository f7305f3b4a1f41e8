#include "Plinth/AppVersion.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

namespace {

// An optional "+" or "-", then decimal digits only, within the 64-bit range.
std::optional<qint64> wholeNumber(const QString& piece) {
    const QStringView digits = piece.startsWith(QLatin1Char('+')) || piece.startsWith(QLatin1Char('-'))
                                   ? QStringView(piece).mid(1)
                                   : QStringView(piece);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = piece.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

qint64 AppVersionAsInt(const QString& versionString) {
    QList<qint64> numbers;
    for (const QString& piece : versionString.split(QLatin1Char('.'))) {
        if (const std::optional<qint64> number = wholeNumber(piece))
            numbers.append(*number);
    }
    if (numbers.size() < 2)
        return 0;
    return numbers[0] * 10000 + numbers[1] * 100 + (numbers.size() > 2 ? numbers[2] : 0);
}

#include "platform/defaults/DefaultsValue.h"

#include "platform/numbers/Numbers.h"

#include <QtCore/QLocale>

namespace {

// The INI text of a boolean or a number, as QSettings writes it.
std::optional<bool> boolFromText(const QString& text) {
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> integerFromText(const QString& text) {
    bool ok = false;
    const qint64 value = QLocale::c().toLongLong(text, &ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> doubleFromText(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

namespace DefaultsValue {

std::optional<bool> toBool(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (Numbers::isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (const auto flag = boolFromText(text))
        return flag;
    if (const auto number = doubleFromText(text))
        return *number != 0;
    return std::nullopt;
}

std::optional<qint64> toInteger(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (Numbers::isFloat(value))
        return Numbers::wholePart(value.toDouble());
    if (Numbers::isInteger(value))
        return value.toLongLong();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (const auto flag = boolFromText(text))
        return *flag ? 1 : 0;
    if (const auto number = integerFromText(text))
        return number;
    if (const auto number = doubleFromText(text))
        return Numbers::wholePart(*number);
    return std::nullopt;
}

std::optional<double> toDouble(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (Numbers::isNumber(value))
        return value.toDouble();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (const auto flag = boolFromText(text))
        return *flag ? 1.0 : 0.0;
    return doubleFromText(text);
}

std::optional<QString> toString(const QVariant& value) {
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Bool || Numbers::isNumber(value))
        return value.toString();
    return std::nullopt;
}

std::optional<QDateTime> toDate(const QVariant& value) {
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

std::optional<QByteArray> toData(const QVariant& value) {
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

std::optional<QVariantMap> toDictionary(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

} // namespace DefaultsValue

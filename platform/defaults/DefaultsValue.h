#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// How a stored value reads as each kind, one rule for every defaults file. An INI file keeps
// booleans, numbers and texts as text: a value reads as a kind when its text spells one.
// Dates, data and dictionaries keep their kind and read only as themselves.
namespace DefaultsValue {

std::optional<bool> toBool(const QVariant& value);
std::optional<qint64> toInteger(const QVariant& value);
std::optional<double> toDouble(const QVariant& value);
// Numbers and booleans read as their text.
std::optional<QString> toString(const QVariant& value);
std::optional<QDateTime> toDate(const QVariant& value);
std::optional<QByteArray> toData(const QVariant& value);
std::optional<QVariantMap> toDictionary(const QVariant& value);

} // namespace DefaultsValue

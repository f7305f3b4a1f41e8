#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// A reference to another object of a keyed archive.
struct PropertyListUID {
    quint64 value = 0;
    bool operator==(const PropertyListUID& other) const { return value == other.value; }
};
Q_DECLARE_METATYPE(PropertyListUID)

// Reads a binary property list ("bplist00") as values: null as an invalid QVariant, bool,
// qint64 (quint64 above its range), double, QDateTime in UTC, QByteArray, QString,
// PropertyListUID, QVariantList (arrays and sets) and QVariantMap. Strict: every offset
// and length is checked, an object that holds itself or lies nested too deep is refused,
// and anything malformed is an error, never a partial value.
class BinaryPropertyList {
public:
    BinaryPropertyList() = delete;

    // The top object; none with `error` set when the data is not a valid property list.
    static std::optional<QVariant> parse(const QByteArray& data, QString* error = nullptr);
};

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// Reads the root object of a keyed archive: a binary property list whose "$objects" refer
// to each other by PropertyListUID. Arrays and sets become QVariantList, dictionaries
// QVariantMap (their keys must be text), strings, numbers, data and dates their values;
// an object of any other class becomes a QVariantMap of its decoded fields with its class
// name under "$class". A nil root is an invalid QVariant. An archive that refers to
// nothing, holds itself or is nested too deep is an error.
class KeyedArchive {
public:
    KeyedArchive() = delete;

    static std::optional<QVariant> decode(const QByteArray& data, QString* error = nullptr);
};

#pragma once

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/ObjectID.h"

#include <QtCore/QVariant>

#include <optional>

class SqliteStatement;
class SqliteValue;

// How attribute values are held in memory, written to and read from SQLite, and compared.
// NULL is an invalid QVariant; dates are stored as milliseconds since the epoch (UTC).
namespace ValueCoding {

// The value in the attribute's own type (qint64, double, bool, QDateTime, QString,
// QByteArray); an invalid variant stays NULL.
QVariant coerce(AttributeType type, const QVariant& value);

void bind(SqliteStatement& statement, int index, AttributeType type, const QVariant& value);
// A constant of a predicate, bound in the column's stored form.
void bindConstant(SqliteStatement& statement, int index, const QVariant& value);
// The value in the attribute's own type, made in place at the end of `values`: a variant
// handed back and then moved there is read back from memory just written, which stalls.
void append(const SqliteValue& value, AttributeType type, PropertyValues& values);

// A number or a bool, which predicates compare as 0 or 1.
bool isNumeric(const QVariant& value);
// The object a value names (an object or an object identifier), if it names one.
std::optional<ObjectID> objectIdentity(const QVariant& value);
// A list value as a plain list: object lists and text lists become lists of variants.
QVariantList toList(const QVariant& value);
// Equality as predicates see it: numbers by value, dates by instant, objects by identity.
bool equal(const QVariant& a, const QVariant& b);
// Ordering of two present values; nullopt when they cannot be ordered.
std::optional<int> compare(const QVariant& a, const QVariant& b);

} // namespace ValueCoding

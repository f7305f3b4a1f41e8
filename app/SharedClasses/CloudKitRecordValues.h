#pragma once

#include "platform/clouddb/CloudError.h"
#include "platform/clouddb/CloudRecord.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>
#include <utility>

// How records carry dictionaries, how synced objects' records are named and how an
// operation reads the error of one record out of a cloud result.
namespace CloudKitRecordValues {

// Stands for a null value in a record field.
inline const QString nullValue = QStringLiteral("null_value");

// Copies every entry into the record: null as "null_value", storable values as they are;
// a value of any other kind clears its field.
void setRecordValues(const QVariantMap& values, CloudRecord& record);
// Every field with a value; "null_value" reads as null.
QVariantMap dictionaryValue(const CloudRecord& record);

// The identifier with "_" written "#", "///" and the type.
QString recordName(const QString& uniqueID, const QString& recordType);
// Identifier and type of a synced object's record; none for a name without "///".
std::optional<std::pair<QString, QString>> parseRecordName(const QString& recordName);

// Whether the record's "id" and "type" fields name the object its name stands for. A
// document copied on the server under another name keeps the fields of the original.
bool fieldsMatchName(const CloudRecord& record);

// The error that concerns one item: a partial failure's error for that item (none when it
// names only others), any other error as it is; with no item, the error itself.
std::optional<CloudError> cloudKitItemError(const std::optional<CloudError>& error,
                                            const std::optional<QString>& itemID);

} // namespace CloudKitRecordValues

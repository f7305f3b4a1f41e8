#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// One document of the cloud database: its name (the document id), type, change tag (the
// revision the server gave it, empty for a record the server has not seen) and fields.
// Field values are texts, numbers, booleans, dates, bytes and lists of these.
struct CloudRecord {
    QString recordName;
    QString recordType;
    QString changeTag;
    QVariantMap fields;

    // The document the server stores: {"_id", "_rev", "recordType", "fields"}, dates as
    // {"$date": seconds since 2001}, bytes as {"$data": base64}.
    QJsonObject document() const;
    // None for a document without a text id.
    static std::optional<CloudRecord> fromDocument(const QJsonObject& document);

    // Name, type and change tag only, as base64 text; reading anything else gives none.
    QString archivedSystemFields() const;
    static std::optional<CloudRecord> fromArchivedSystemFields(const QString& archive);

    // Whether the database can hold `value` in a field.
    static bool isStorable(const QVariant& value);
};

#include "platform/clouddb/CloudRecord.h"

#include <cmath>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {

const QString kId = QStringLiteral("_id");
const QString kRev = QStringLiteral("_rev");
const QString kRecordType = QStringLiteral("recordType");
const QString kFields = QStringLiteral("fields");
const QString kDate = QStringLiteral("$date");
const QString kData = QStringLiteral("$data");
const QString kRecordName = QStringLiteral("recordName");

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceDateMs = 978307200000;

QJsonValue encodeValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return QJsonObject{
            {kDate, double(value.toDateTime().toMSecsSinceEpoch() - kReferenceDateMs) / 1000.0}};
    case QMetaType::QByteArray:
        return QJsonObject{{kData, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant& item : value.toList())
            array.append(encodeValue(item));
        return array;
    }
    default:
        return QJsonValue::fromVariant(value);
    }
}

std::optional<QVariant> decodeValue(const QJsonValue& json) {
    if (json.isObject()) {
        const QJsonObject object = json.toObject();
        if (object.size() == 1 && object.value(kDate).isDouble())
            return QVariant(QDateTime::fromMSecsSinceEpoch(
                kReferenceDateMs + qint64(std::llround(object.value(kDate).toDouble() * 1000.0)), Qt::UTC));
        if (object.size() == 1 && object.value(kData).isString())
            return QVariant(QByteArray::fromBase64(object.value(kData).toString().toLatin1()));
        return std::nullopt;
    }
    if (json.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : json.toArray()) {
            const std::optional<QVariant> decoded = decodeValue(item);
            if (!decoded)
                return std::nullopt;
            list.append(*decoded);
        }
        return QVariant(list);
    }
    if (json.isNull() || json.isUndefined())
        return std::nullopt;
    return json.toVariant();
}

} // namespace

QJsonObject CloudRecord::document() const {
    QJsonObject encodedFields;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        encodedFields.insert(it.key(), encodeValue(it.value()));
    QJsonObject result{{kId, recordName}, {kRecordType, recordType}, {kFields, encodedFields}};
    if (!changeTag.isEmpty())
        result.insert(kRev, changeTag);
    return result;
}

std::optional<CloudRecord> CloudRecord::fromDocument(const QJsonObject& document) {
    if (!document.value(kId).isString())
        return std::nullopt;
    CloudRecord record;
    record.recordName = document.value(kId).toString();
    record.recordType = document.value(kRecordType).toString();
    record.changeTag = document.value(kRev).toString();
    const QJsonObject encodedFields = document.value(kFields).toObject();
    for (auto it = encodedFields.begin(); it != encodedFields.end(); ++it) {
        // A value we cannot read is a field without a value.
        if (const std::optional<QVariant> value = decodeValue(it.value()))
            record.fields.insert(it.key(), *value);
    }
    return record;
}

QString CloudRecord::archivedSystemFields() const {
    const QJsonObject system{{kRecordName, recordName}, {kRecordType, recordType}, {kRev, changeTag}};
    return QString::fromLatin1(QJsonDocument(system).toJson(QJsonDocument::Compact).toBase64());
}

std::optional<CloudRecord> CloudRecord::fromArchivedSystemFields(const QString& archive) {
    const auto decoded =
        QByteArray::fromBase64Encoding(archive.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(*decoded, &error);
    const QJsonObject system = json.object();
    if (error.error != QJsonParseError::NoError || !system.value(kRecordName).isString() ||
        !system.value(kRecordType).isString() || !system.value(kRev).isString())
        return std::nullopt;
    CloudRecord record;
    record.recordName = system.value(kRecordName).toString();
    record.recordType = system.value(kRecordType).toString();
    record.changeTag = system.value(kRev).toString();
    return record;
}

bool CloudRecord::isStorable(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.begin(), list.end(), [](const QVariant& item) {
            return item.typeId() != QMetaType::QVariantList && isStorable(item);
        });
    }
    default:
        return false;
    }
}

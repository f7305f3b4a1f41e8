#include "app/SharedClasses/CloudKitRecordValues.h"

namespace {

const QString kSeparator = QStringLiteral("///");

bool isNull(const QVariant& value) {
    return value.typeId() == QMetaType::Nullptr ||
           (value.isValid() && value.isNull() && value.typeId() != QMetaType::QString &&
            value.typeId() != QMetaType::QByteArray);
}

} // namespace

namespace CloudKitRecordValues {

void setRecordValues(const QVariantMap& values, CloudRecord& record) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (isNull(it.value()))
            record.fields.insert(it.key(), nullValue);
        else if (CloudRecord::isStorable(it.value()))
            record.fields.insert(it.key(), it.value());
        else
            record.fields.remove(it.key());
    }
}

QVariantMap dictionaryValue(const CloudRecord& record) {
    QVariantMap values;
    for (auto it = record.fields.begin(); it != record.fields.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString && it.value().toString() == nullValue)
            values.insert(it.key(), QVariant::fromValue(nullptr));
        else if (it.value().isValid())
            values.insert(it.key(), it.value());
    }
    return values;
}

QString recordName(const QString& uniqueID, const QString& recordType) {
    return QString(uniqueID).replace(QLatin1Char('_'), QLatin1Char('#')) + kSeparator + recordType;
}

std::optional<std::pair<QString, QString>> parseRecordName(const QString& name) {
    const qsizetype at = name.indexOf(kSeparator);
    if (at < 0)
        return std::nullopt;
    const QString identifier = name.left(at).replace(QLatin1Char('#'), QLatin1Char('_'));
    return std::pair{identifier, name.mid(name.lastIndexOf(kSeparator) + kSeparator.size())};
}

bool fieldsMatchName(const CloudRecord& record) {
    const QVariant id = record.fields.value(QStringLiteral("id"));
    const QVariant type = record.fields.value(QStringLiteral("type"));
    return id.typeId() == QMetaType::QString && type.typeId() == QMetaType::QString &&
           recordName(id.toString(), type.toString()) == record.recordName;
}

std::optional<CloudError> cloudKitItemError(const std::optional<CloudError>& error,
                                            const std::optional<QString>& itemID) {
    if (!error || error->code != CloudErrorCode::partialFailure || !itemID)
        return error;
    if (const CloudError* item = error->itemError(*itemID))
        return *item;
    return std::nullopt;
}

} // namespace CloudKitRecordValues

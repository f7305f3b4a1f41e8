#include "app/SharedClasses/SharedDataRecordCache.h"

#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QJsonDocument>

namespace {

const QString kDefaultsKey = QStringLiteral("SharedDataRecord");
const QString kFields = QStringLiteral("fields");
const QString kData = QStringLiteral("$data");

} // namespace

SharedDataRecordCache::SharedDataRecordCache(UserDefaults defaults) : m_defaults(std::move(defaults)) {}

void SharedDataRecordCache::load() {
    const std::optional<QByteArray> stored = m_defaults.data(kDefaultsKey);
    if (!stored)
        return;
    const std::optional<QJsonValue> json = JSONHelper::parse(*stored);
    if (!json || (!json->isObject() && !json->isNull()))
        return;
    record = json->isObject() ? std::optional<QJsonObject>(json->toObject()) : std::nullopt;
}

void SharedDataRecordCache::save() {
    const QByteArray bytes =
        record ? QJsonDocument(*record).toJson(QJsonDocument::Compact) : QByteArrayLiteral("null");
    m_defaults.set(kDefaultsKey, bytes);
}

QVariantMap SharedDataRecordCache::fields() const {
    QVariantMap values;
    if (!record)
        return values;
    const QJsonObject fields = record->value(kFields).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QJsonObject wrapped = it.value().toObject();
        const QJsonValue data = wrapped.value(kData);
        if (it.value().isObject() && data.isString())
            values.insert(it.key(), QByteArray::fromBase64(data.toString().toLatin1()));
        else
            values.insert(it.key(), it.value().toVariant());
    }
    return values;
}

void SharedDataRecordCache::setFields(const QMap<QString, QByteArray>& values) {
    if (!record)
        return;
    QJsonObject fields = record->value(kFields).toObject();
    for (auto it = values.begin(); it != values.end(); ++it)
        fields.insert(it.key(), QJsonObject{{kData, QString::fromLatin1(it.value().toBase64())}});
    record->insert(kFields, fields);
}

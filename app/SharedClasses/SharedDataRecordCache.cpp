#include "app/SharedClasses/SharedDataRecordCache.h"

#include "app/SharedClasses/CloudKitRecordValues.h"
#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QJsonDocument>

namespace {

const QString kDefaultsKey = QStringLiteral("SharedDataRecord");

} // namespace

SharedDataRecordCache::SharedDataRecordCache(UserDefaults defaults) : m_defaults(std::move(defaults)) {}

void SharedDataRecordCache::load() {
    const std::optional<QByteArray> stored = m_defaults.data(kDefaultsKey);
    if (!stored)
        return;
    const std::optional<QJsonValue> json = JSONHelper::parse(*stored);
    if (!json || (!json->isObject() && !json->isNull()))
        return;
    if (json->isNull()) {
        record.reset();
        return;
    }
    if (std::optional<CloudRecord> read = CloudRecord::fromDocument(json->toObject()))
        record = std::move(read);
}

void SharedDataRecordCache::save() {
    const QByteArray bytes =
        record ? QJsonDocument(record->document()).toJson(QJsonDocument::Compact) : QByteArrayLiteral("null");
    m_defaults.set(kDefaultsKey, bytes);
}

QVariantMap SharedDataRecordCache::fields() const {
    return record ? CloudKitRecordValues::dictionaryValue(*record) : QVariantMap();
}

void SharedDataRecordCache::setFields(const QMap<QString, QByteArray>& values) {
    if (!record)
        return;
    QVariantMap converted;
    for (auto it = values.begin(); it != values.end(); ++it)
        converted.insert(it.key(), it.value());
    CloudKitRecordValues::setRecordValues(converted, *record);
}

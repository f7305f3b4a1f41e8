#include "app/SharedClasses/SharedDataRecordCache.h"

#include "app/SharedClasses/CloudKitRecordValues.h"
#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QJsonDocument>

namespace {

const QString kDefaultsKey = QStringLiteral("SharedDataRecord");
const QByteArray kNoRecord = QByteArrayLiteral("null");

// A record is stored as its document's JSON compressed, in Base64, which keeps its file small
// to read and write. Plain JSON, as stored before, still reads. The fastest level: the record
// is written on the main thread after every change, and zlib's default level takes 1.7
// times as long for 7 % fewer bytes.
QByteArray packed(const QByteArray& json) {
    return qCompress(json, 1).toBase64();
}

std::optional<QByteArray> unpacked(const QByteArray& stored) {
    if (stored.startsWith('{') || stored == kNoRecord)
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    QByteArray json = qUncompress(decoded.decoded);
    if (json.isEmpty())
        return std::nullopt;
    return json;
}

} // namespace

SharedDataRecordCache::SharedDataRecordCache(const UserDefaults& defaults)
    : m_defaults(domain(defaults)), m_mainDefaults(defaults) {}

UserDefaults SharedDataRecordCache::domain(const UserDefaults& defaults) {
    return defaults.companion(kDefaultsKey);
}

void SharedDataRecordCache::load() {
    std::optional<QByteArray> stored = m_defaults.data(kDefaultsKey);
    if (!stored)
        stored = m_mainDefaults.data(kDefaultsKey);
    const std::optional<QByteArray> document = stored ? unpacked(*stored) : std::nullopt;
    if (!document)
        return;
    const std::optional<QJsonValue> json = JSONHelper::parse(*document);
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
    m_defaults.set(kDefaultsKey,
                   record ? packed(QJsonDocument(record->document()).toJson(QJsonDocument::Compact))
                          : kNoRecord);
    // A saving process holds the current record, so the copy an earlier version kept in the
    // main domain can go; a load only reads, since other processes read the record too.
    if (m_mainDefaults.contains(kDefaultsKey) && m_defaults.contains(kDefaultsKey))
        m_mainDefaults.remove(kDefaultsKey);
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

#include "app/Classes/sync/CloudKitCache.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/SharedClasses/CloudKitRecordValues.h"

const QString CloudKitCache::serverChangeTokenKey = QStringLiteral("ServerChangeToken");

CloudKitCache::CloudKitCache(const QString& folder) : m_list(folder) {}

QString CloudKitCache::defaultFolder() {
    return CoreDataCoordinator::applicationSupportURL() + QStringLiteral("/Velt3.cloudkitcache");
}

std::optional<ServerChangeToken> CloudKitCache::serverChangeToken() {
    const std::optional<QString> archive = m_list.value(serverChangeTokenKey);
    return archive ? ServerChangeToken::fromArchive(*archive) : std::nullopt;
}

void CloudKitCache::setServerChangeToken(const std::optional<ServerChangeToken>& token) {
    if (token)
        m_list.set(serverChangeTokenKey, token->archived());
    else
        m_list.remove(serverChangeTokenKey);
}

std::optional<CloudRecord> CloudKitCache::systemFields(const QString& uniqueID) {
    const std::optional<QString> archive = m_list.value(uniqueID);
    return archive ? CloudRecord::fromArchivedSystemFields(*archive) : std::nullopt;
}

void CloudKitCache::setSystemFields(const QString& uniqueID, const CloudRecord& record) {
    m_list.set(uniqueID, record.archivedSystemFields());
}

void CloudKitCache::removeSystemFields(const QString& uniqueID) {
    m_list.remove(uniqueID);
}

std::optional<CloudRecord> CloudKitCache::cloudRecord(const QJsonObject& dictionary) {
    const QJsonValue id = dictionary.value(QStringLiteral("id"));
    const QJsonValue type = dictionary.value(QStringLiteral("type"));
    if (!id.isString() || !type.isString())
        return std::nullopt;
    CloudRecord record =
        systemFields(id.toString())
            .value_or(CloudRecord{
                CloudKitRecordValues::recordName(id.toString(), type.toString()), type.toString(), {}, {}});
    CloudKitRecordValues::setRecordValues(dictionary.toVariantMap(), record);
    return record;
}

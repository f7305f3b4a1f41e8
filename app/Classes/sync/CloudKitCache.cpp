#include "app/Classes/sync/CloudKitCache.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/SharedClasses/CloudKitRecordValues.h"

const QString CloudKitCache::serverChangeTokenKey = QStringLiteral("ServerChangeToken");

CloudKitCache::CloudKitCache(const QString& folder) : m_list(folder) {
    m_sinceWrite.start();
}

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

QHash<QString, CloudRecord> CloudKitCache::systemFields(const QStringList& uniqueIDs) {
    QHash<QString, CloudRecord> records;
    const QHash<QString, QString> archives = m_list.values(uniqueIDs);
    for (auto it = archives.begin(); it != archives.end(); ++it) {
        if (std::optional<CloudRecord> record = CloudRecord::fromArchivedSystemFields(it.value()))
            records.insert(it.key(), std::move(*record));
    }
    return records;
}

void CloudKitCache::setArchivedSystemFields(const QList<QPair<QString, QString>>& archives) {
    m_list.set(archives);
}

void CloudKitCache::removeSystemFields(const QStringList& uniqueIDs) {
    m_list.remove(uniqueIDs);
}

namespace {

// The text "id" and "type" of a sync dictionary.
std::optional<std::pair<QString, QString>> identity(const QJsonObject& dictionary) {
    const QJsonValue id = dictionary.value(QStringLiteral("id"));
    const QJsonValue type = dictionary.value(QStringLiteral("type"));
    if (!id.isString() || !type.isString())
        return std::nullopt;
    return std::pair{id.toString(), type.toString()};
}

CloudRecord recordOf(const QJsonObject& dictionary, const QString& id, const QString& type,
                     const std::optional<CloudRecord>& systemFields) {
    CloudRecord record =
        systemFields.value_or(CloudRecord{CloudKitRecordValues::recordName(id, type), type, {}, {}});
    CloudKitRecordValues::setRecordValues(dictionary.toVariantMap(), record);
    return record;
}

} // namespace

QList<CloudRecord> CloudKitCache::cloudRecords(const QList<QJsonObject>& dictionaries) {
    QStringList uniqueIDs;
    for (const QJsonObject& dictionary : dictionaries) {
        if (const auto ids = identity(dictionary))
            uniqueIDs.append(ids->first);
    }
    const QHash<QString, CloudRecord> cached = systemFields(uniqueIDs);
    QList<CloudRecord> records;
    for (const QJsonObject& dictionary : dictionaries) {
        const auto ids = identity(dictionary);
        if (!ids)
            continue;
        const auto found = cached.constFind(ids->first);
        records.append(recordOf(dictionary, ids->first, ids->second,
                                found == cached.constEnd() ? std::nullopt : std::optional(*found)));
    }
    return records;
}

void CloudKitCache::saveToDisk() {
    {
        std::lock_guard lock(m_mutex);
        m_sinceWrite.restart();
    }
    m_list.saveToDisk();
}

bool CloudKitCache::saveToDiskIfDue() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_sinceWrite.hasExpired(writeIntervalMs))
            return false;
        m_sinceWrite.restart();
    }
    m_list.saveToDisk();
    return true;
}

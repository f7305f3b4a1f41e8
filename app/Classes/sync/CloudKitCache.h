#pragma once

#include "platform/clouddb/CloudRecord.h"
#include "platform/clouddb/ServerChangeToken.h"
#include "Plinth/PersistableList.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

// The local memory of the cloud zone, in the folder "Velt3.cloudkitcache" beside the
// store: the zone's change token under "ServerChangeToken" and, under each synced
// object's unique identifier, the system fields of its record. Unreadable entries count
// as absent. Any thread may use it.
class CloudKitCache {
public:
    static const QString serverChangeTokenKey;

    // The folder beside the store unless another is given.
    explicit CloudKitCache(const QString& folder = defaultFolder());
    static QString defaultFolder();

    PersistableList<QString>& persistableList() { return m_list; }

    std::optional<ServerChangeToken> serverChangeToken();
    void setServerChangeToken(const std::optional<ServerChangeToken>& token);

    std::optional<CloudRecord> systemFields(const QString& uniqueID);
    void setSystemFields(const QString& uniqueID, const CloudRecord& record);
    void removeSystemFields(const QString& uniqueID);

    // The record a sync dictionary saves: built on the cached system fields, so that the
    // server takes it as a change of the version it knows, or new with the rule-made name.
    // None without a text "id" and "type".
    std::optional<CloudRecord> cloudRecord(const QJsonObject& dictionary);

    void clear() { m_list.clear(); }
    void saveToDisk() { m_list.saveToDisk(); }

private:
    PersistableList<QString> m_list;
};

#pragma once

#include "platform/clouddb/CloudRecord.h"
#include "platform/clouddb/ServerChangeToken.h"
#include "Plinth/PersistableList.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <mutex>
#include <optional>

// The local memory of the cloud zone, in the folder "Velt3.cloudkitcache" beside the
// store: the zone's change token under "ServerChangeToken" and, under each synced
// object's unique identifier, the system fields of its record. Unreadable entries count
// as absent. Any thread may use it. A long sync writes it about once a second rather than
// after every batch: each write rewrites every shard that changed, and most shards change
// in a batch of a few hundred records.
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
    // Of many objects at one go; those without a readable entry are left out.
    QHash<QString, CloudRecord> systemFields(const QStringList& uniqueIDs);
    // Each record's archived system fields under its object's unique identifier.
    void setArchivedSystemFields(const QList<QPair<QString, QString>>& archives);
    void removeSystemFields(const QStringList& uniqueIDs);

    // The records the sync dictionaries save, in order: each built on its cached system
    // fields, looked up at one go, so that the server takes it as a change of the version
    // it knows, or new with the rule-made name. Dictionaries without a text "id" and
    // "type" are left out.
    QList<CloudRecord> cloudRecords(const QList<QJsonObject>& dictionaries);

    void clear() { m_list.clear(); }
    void saveToDisk();
    // Writes the cache when the last write lies a second or more back; answers whether it
    // did.
    bool saveToDiskIfDue();
    // Returns once every write issued before is on disk.
    void waitUntilWritten() { m_list.waitUntilDone(); }

    static constexpr qint64 writeIntervalMs = 1000;

private:
    PersistableList<QString> m_list;
    std::mutex m_mutex;
    QElapsedTimer m_sinceWrite;
};

#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

// The untyped engine behind PersistableList: a text-keyed store of JSON values kept in a
// folder of shard files, one per last two characters of the key. Every operation runs on
// the list's own serial queue, in the order issued; reads wait for their answer.
class PersistableListStorage {
public:
    using TypeCheck = bool (*)(const QJsonValue& value);

    // An empty folder keeps the list in memory only.
    PersistableListStorage(const QString& folder, TypeCheck isValueOfType);
    ~PersistableListStorage();
    PersistableListStorage(const PersistableListStorage&) = delete;
    PersistableListStorage& operator=(const PersistableListStorage&) = delete;

    bool isEmpty();
    std::optional<QJsonValue> value(const QString& key);
    // The values of many keys in one trip to the queue, key by key; absent keys left out.
    QHash<QString, QJsonValue> values(const QStringList& keys);
    QStringList keys(qsizetype limit);
    QList<QPair<QString, QJsonValue>> keyValues(qsizetype limit);

    void set(const QString& key, const QJsonValue& value);
    void set(const QList<QPair<QString, QJsonValue>>& entries);
    void remove(const QString& key);
    void remove(const QStringList& keys);
    void clear();
    void saveToDisk();
    // Returns once every operation issued before it has run, a save to disk included.
    void waitUntilDone();

    // The last two user-perceived characters of the key, upper-cased.
    static QString storageKey(const QString& key);
    // The shard's file name: the storage key, or for the few storage keys that cannot be a
    // plain visible file name ("", starting with ".", or holding "/" or NUL) a name made of
    // "~" and their UTF-8 bytes in hexadecimal, which no two-character key can produce.
    static QString shardFileName(const QString& storageKey);

    struct Impl;

private:
    std::shared_ptr<Impl> d;
};

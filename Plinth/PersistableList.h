#pragma once

#include "Plinth/PersistableListStorage.h"

#include <QtCore/QString>

#include <limits>
#include <type_traits>

// A persistent dictionary from text keys to values of one type, stored as a folder of
// small JSON shard files. Changes live in memory until saveToDisk(); a list released
// before that loses them. Any thread may use a list.
template <typename T> class PersistableList {
    static_assert(std::is_same_v<T, qint64> || std::is_same_v<T, QString> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, double>,
                  "values are JSON numbers, booleans or text");

public:
    explicit PersistableList(const QString& storageFolder = {}) : m_storage(storageFolder, &isValue) {}

    bool isEmpty() { return m_storage.isEmpty(); }

    std::optional<T> value(const QString& key) {
        const auto json = m_storage.value(key);
        if (!json)
            return std::nullopt;
        return fromJson(*json);
    }
    // Values of many keys at one go; absent keys are left out.
    QHash<QString, T> values(const QStringList& keys) {
        QHash<QString, T> result;
        const QHash<QString, QJsonValue> found = m_storage.values(keys);
        for (auto it = found.begin(); it != found.end(); ++it)
            result.insert(it.key(), fromJson(it.value()));
        return result;
    }
    void set(const QString& key, const T& value) { m_storage.set(key, QJsonValue(value)); }
    void set(const QList<QPair<QString, T>>& entries) {
        QList<QPair<QString, QJsonValue>> json;
        json.reserve(entries.size());
        for (const auto& [key, value] : entries)
            json.append({key, QJsonValue(value)});
        m_storage.set(json);
    }
    void remove(const QString& key) { m_storage.remove(key); }
    void remove(const QStringList& keys) { m_storage.remove(keys); }

    QStringList keys(qsizetype limit) { return m_storage.keys(limit); }
    QStringList allKeys() { return keys(std::numeric_limits<qsizetype>::max()); }
    QList<QPair<QString, T>> keyValues(qsizetype limit) {
        QList<QPair<QString, T>> pairs;
        for (const auto& pair : m_storage.keyValues(limit))
            pairs.append({pair.first, fromJson(pair.second)});
        return pairs;
    }

    void clear() { m_storage.clear(); }
    void saveToDisk() { m_storage.saveToDisk(); }
    // Returns once every change issued before, a save to disk included, is done.
    void waitUntilDone() { m_storage.waitUntilDone(); }

private:
    static bool isValue(const QJsonValue& json) {
        if constexpr (std::is_same_v<T, QString>)
            return json.isString();
        else if constexpr (std::is_same_v<T, bool>)
            return json.isBool();
        else if constexpr (std::is_same_v<T, qint64>)
            // Only a whole number that 64 bits hold: toInteger() gives its fallback for any
            // other, so two different fallbacks tell 1e300 or 2^63 from a stored value.
            return json.toInteger(0) == json.toInteger(1);
        else
            return json.isDouble();
    }
    static T fromJson(const QJsonValue& json) {
        if constexpr (std::is_same_v<T, QString>)
            return json.toString();
        else if constexpr (std::is_same_v<T, bool>)
            return json.toBool();
        else if constexpr (std::is_same_v<T, qint64>)
            return json.toInteger();
        else
            return json.toDouble();
    }

    PersistableListStorage m_storage;
};

#include "Plinth/PersistableListStorage.h"

#include "platform/dispatch/DispatchQueue.h"
#include "Plinth/Data/JSONHelper.h"
#include "Plinth/FileURL.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QTextBoundaryFinder>

#include <cstdio>
#include <limits>
#include <map>

namespace {

// One shard: the entries whose keys share a storage key, and the file they live in.
class Shard {
public:
    // `legacyPath` is where an earlier version kept the same shard, if anywhere else.
    Shard(QString path, QString legacyPath, PersistableListStorage::TypeCheck isValueOfType)
        : m_path(std::move(path)), m_legacyPath(std::move(legacyPath)), m_isValueOfType(isValueOfType) {}

    bool hasFile() const { return !m_path.isEmpty(); }
    bool isEmpty() const { return m_entries.empty(); }

    // Reads the file once while the shard holds nothing; unreadable, unparsable or
    // mistyped contents count as an empty shard. A file under the earlier name is read
    // first, so that the file under the current name, written later, wins.
    void load() {
        if (!hasFile() || !isEmpty())
            return;
        // A file under the earlier name moves, and a rejected one goes, on the next save.
        bool rejected = false;
        if (!m_legacyPath.isEmpty())
            rejected = !read(m_legacyPath) || QFileInfo::exists(m_legacyPath);
        rejected = !read(m_path) || rejected;
        m_changed = m_changed || rejected;
    }

    // Written to a hidden temporary file and renamed over the shard, so a crash leaves
    // either the old or the new shard, never half of one. A shard that holds what its file
    // held is left alone.
    void save() const {
        if (!hasFile() || !m_changed)
            return;
        FileURL::createDirectoryIfNeeded(QFileInfo(m_path).absolutePath());
        if (isEmpty()) {
            removeFiles();
            return;
        }
        QJsonObject object;
        for (const auto& [key, value] : m_entries)
            object.insert(key, value);
        const QFileInfo info(m_path);
        const QString temporary =
            info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp");
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written || std::rename(QFile::encodeName(temporary).constData(),
                                    QFile::encodeName(m_path).constData()) != 0) {
            QFile::remove(temporary);
            return;
        }
        if (!m_legacyPath.isEmpty())
            QFile::remove(m_legacyPath);
    }

    void clear() {
        if (hasFile())
            removeFiles();
        m_entries.clear();
        m_changed = false;
    }

    QStringList keys(qsizetype limit) const {
        QStringList result;
        for (const auto& entry : m_entries) {
            if (result.size() >= limit)
                break;
            result << entry.first;
        }
        return result;
    }

    QList<QPair<QString, QJsonValue>> keyValues(qsizetype limit) const {
        QList<QPair<QString, QJsonValue>> result;
        for (const auto& entry : m_entries) {
            if (result.size() >= limit)
                break;
            result.append({entry.first, entry.second});
        }
        return result;
    }

    std::optional<QJsonValue> value(const QString& key) const {
        const auto it = m_entries.find(key);
        return it == m_entries.end() ? std::nullopt : std::optional<QJsonValue>(it->second);
    }
    void set(const QString& key, const QJsonValue& value) {
        auto [it, inserted] = m_entries.try_emplace(key, value);
        if (!inserted && it->second == value)
            return;
        it->second = value;
        m_changed = true;
    }
    void remove(const QString& key) {
        if (m_entries.erase(key) > 0)
            m_changed = true;
    }

private:
    // Answers false for a file whose contents were rejected; a missing one is no shard.
    bool read(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return true;
        const auto json = JSONHelper::parse(file.readAll());
        if (!json || !json->isObject())
            return false;
        const QJsonObject object = json->toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!m_isValueOfType(it.value()))
                return false;
        for (auto it = object.begin(); it != object.end(); ++it)
            m_entries[it.key()] = it.value();
        return true;
    }

    void removeFiles() const {
        QFile::remove(m_path);
        if (!m_legacyPath.isEmpty())
            QFile::remove(m_legacyPath);
    }

    QString m_path;
    QString m_legacyPath;
    PersistableListStorage::TypeCheck m_isValueOfType;
    std::map<QString, QJsonValue> m_entries;
    // Differs from what the files hold.
    bool m_changed = false;
};

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Earlier versions named a shard whose storage key starts with "." by that key: a hidden
// file, which listings skip.
bool isLegacyHiddenShardName(const QString& name) {
    return name.startsWith(QLatin1Char('.')) && isPlainFileName(name) &&
           PersistableListStorage::storageKey(name) == name;
}

// The name an earlier version gave the shard now stored under `fileName`, if another.
QString legacyFileName(const QString& fileName) {
    if (!fileName.startsWith(QLatin1Char('~')))
        return {};
    const QString storageKey = QString::fromUtf8(QByteArray::fromHex(fileName.mid(1).toLatin1()));
    return isLegacyHiddenShardName(storageKey) ? storageKey : QString();
}

} // namespace

struct PersistableListStorage::Impl {
    QString folder;
    TypeCheck isValueOfType;
    DispatchQueue accessQueue{QStringLiteral("SynchronizedAccess")};
    // Shards in memory, by file name.
    std::map<QString, std::unique_ptr<Shard>> shards;

    // The shard in memory, put into the map without reading its file when it is new.
    Shard& addContainer(const QString& fileName) {
        auto it = shards.find(fileName);
        if (it == shards.end()) {
            const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(fileName);
            const QString legacy = legacyFileName(fileName);
            const QString legacyPath =
                folder.isEmpty() || legacy.isEmpty() ? QString() : QDir(folder).filePath(legacy);
            it = shards.emplace(fileName, std::make_unique<Shard>(path, legacyPath, isValueOfType)).first;
        }
        return *it->second;
    }

    Shard& loadContainer(const QString& fileName) {
        Shard& shard = addContainer(fileName);
        shard.load();
        return shard;
    }

    Shard& container(const QString& key) { return loadContainer(shardFileName(storageKey(key))); }

    void remove(const QString& key) {
        Shard& shard = container(key);
        shard.remove(key);
        if (shard.isEmpty()) {
            shard.clear();
            shards.erase(shardFileName(storageKey(key)));
        }
    }

    QSet<QString> storageKeysOnDisk() const {
        QSet<QString> names;
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return names;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            names.insert(it.fileName());
        }
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (isLegacyHiddenShardName(name))
                names.insert(shardFileName(name));
        return names;
    }

    template <typename Result, typename Collect> QList<Result> collect(qsizetype limit, Collect fromShard) {
        QSet<QString> candidates = storageKeysOnDisk();
        for (const auto& entry : shards)
            candidates.insert(entry.first);
        QList<Result> result;
        for (const QString& name : std::as_const(candidates)) {
            Shard& shard = loadContainer(name);
            const qsizetype wanted = limit - result.size();
            result.append(fromShard(shard, wanted < 0 ? -wanted : wanted));
            if (result.size() >= limit)
                break;
        }
        return result;
    }
};

PersistableListStorage::PersistableListStorage(const QString& folder, TypeCheck isValueOfType)
    : d(std::make_shared<Impl>()) {
    d->folder = folder;
    d->isValueOfType = isValueOfType;
}

// Work queued before the list goes (above all a saveToDisk()) still runs; waiting for it
// keeps a quitting owner, or a new list on the same folder, from missing what was saved.
PersistableListStorage::~PersistableListStorage() {
    d->accessQueue.sync([] {});
}

QString PersistableListStorage::storageKey(const QString& key) {
    // Nearly every key ends in printable ASCII: two such characters after a third (or at the
    // start) are two user-perceived characters of their own, as no rule joins them, so the
    // boundary finder, a sixth of a sync pass's work on the change store, is not needed.
    const qsizetype size = key.size();
    auto plain = [&key](qsizetype index) {
        return key.at(index).unicode() >= 0x20 && key.at(index).unicode() < 0x7f;
    };
    if (size >= 2 && plain(size - 1) && plain(size - 2) && (size == 2 || plain(size - 3)))
        return key.right(2).toUpper();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, key);
    finder.toEnd();
    qsizetype start = key.size();
    for (int step = 0; step < 2 && start > 0; ++step) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous < 0)
            break;
        start = previous;
    }
    return key.mid(start).toUpper();
}

QString PersistableListStorage::shardFileName(const QString& storageKey) {
    if (isPlainFileName(storageKey) && !storageKey.startsWith(QLatin1Char('.')))
        return storageKey;
    return QStringLiteral("~") + QString::fromLatin1(storageKey.toUtf8().toHex().toUpper());
}

bool PersistableListStorage::isEmpty() {
    bool empty = false;
    // A loaded shard settles it without listing the folder, which a push asks after every pass.
    d->accessQueue.sync([this, &empty] { empty = d->shards.empty() && d->storageKeysOnDisk().isEmpty(); });
    return empty;
}

std::optional<QJsonValue> PersistableListStorage::value(const QString& key) {
    std::optional<QJsonValue> result;
    d->accessQueue.sync([this, &key, &result] { result = d->container(key).value(key); });
    return result;
}

QHash<QString, QJsonValue> PersistableListStorage::values(const QStringList& keys) {
    QHash<QString, QJsonValue> result;
    d->accessQueue.sync([this, &keys, &result] {
        // A shard that holds nothing reads its file on every touch. Most keys of a batch fall
        // in shards without a file, so one listing of the folder replaces an open per key.
        std::optional<QSet<QString>> onDisk;
        for (const QString& key : keys) {
            const QString name = shardFileName(storageKey(key));
            const auto loaded = d->shards.find(name);
            if (loaded == d->shards.end() || loaded->second->isEmpty()) {
                if (!onDisk)
                    onDisk = d->storageKeysOnDisk();
                if (!onDisk->contains(name)) {
                    d->addContainer(name);
                    continue;
                }
            }
            if (const std::optional<QJsonValue> value = d->loadContainer(name).value(key))
                result.insert(key, *value);
        }
    });
    return result;
}

QStringList PersistableListStorage::keys(qsizetype limit) {
    QStringList result;
    d->accessQueue.sync([this, limit, &result] {
        result =
            d->collect<QString>(limit, [](Shard& shard, qsizetype wanted) { return shard.keys(wanted); });
    });
    return result;
}

QList<QPair<QString, QJsonValue>> PersistableListStorage::keyValues(qsizetype limit) {
    QList<QPair<QString, QJsonValue>> result;
    d->accessQueue.sync([this, limit, &result] {
        result = d->collect<QPair<QString, QJsonValue>>(
            limit, [](Shard& shard, qsizetype wanted) { return shard.keyValues(wanted); });
    });
    return result;
}

void PersistableListStorage::set(const QString& key, const QJsonValue& value) {
    d->accessQueue.async([impl = d, key, value] { impl->container(key).set(key, value); });
}

void PersistableListStorage::set(const QList<QPair<QString, QJsonValue>>& entries) {
    d->accessQueue.async([impl = d, entries] {
        for (const auto& [key, value] : entries)
            impl->container(key).set(key, value);
    });
}

void PersistableListStorage::remove(const QString& key) {
    d->accessQueue.async([impl = d, key] { impl->remove(key); });
}

void PersistableListStorage::remove(const QStringList& keys) {
    d->accessQueue.async([impl = d, keys] {
        for (const QString& key : keys)
            impl->remove(key);
    });
}

void PersistableListStorage::clear() {
    d->accessQueue.async([impl = d] {
        for (const QString& name : impl->storageKeysOnDisk())
            impl->loadContainer(name);
        for (auto& entry : impl->shards)
            entry.second->clear();
        impl->shards.clear();
        if (!impl->folder.isEmpty() && QFileInfo::exists(impl->folder))
            QDir(impl->folder).removeRecursively();
    });
}

void PersistableListStorage::waitUntilDone() {
    d->accessQueue.sync([] {});
}

void PersistableListStorage::saveToDisk() {
    d->accessQueue.async([impl = d] {
        if (impl->folder.isEmpty())
            return;
        for (const auto& entry : impl->shards)
            entry.second->save();
        impl->shards.clear();
    });
}

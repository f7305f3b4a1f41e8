#include "platform/objectstore/ObjectStore.h"

#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/SaveNotification.h"
#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/StoreMigration.h"
#include "platform/objectstore/StoreStatements.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace {

using StoreSql::quoted;

QString declaredType(const TableDescription::Column& column) {
    if (column.foreignKey)
        return QStringLiteral("INTEGER");
    switch (column.type) {
    case AttributeType::string:
        return QStringLiteral("TEXT");
    case AttributeType::real:
        return QStringLiteral("REAL");
    case AttributeType::binary:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("INTEGER");
    }
}

StoreError makeError(StoreError::Code code, const QString& message) {
    StoreError error;
    error.code = code;
    error.message = message;
    return error;
}

// What the last SQLite error of the connection that opens the file at `path` means: a
// damaged file, a folder where the file or its write-ahead log cannot be made, or another
// failure.
StoreError::Code openFailure(const SqliteConnection& connection, const QString& path) {
    switch (connection.lastErrorCode()) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StoreError::Code::damaged;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable())
            return StoreError::Code::readOnlyFolder;
        break;
    default:
        break;
    }
    return StoreError::Code::openFailed;
}

// None when there is no such key, or when it cannot be read: `failed` tells which.
std::optional<QString> metaValue(SqliteConnection& connection, const QString& key, bool* failed) {
    auto statement = connection.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    if (!statement) {
        *failed = true;
        return std::nullopt;
    }
    statement->bindText(1, key);
    if (!statement->next()) {
        if (statement->failed()) {
            connection.noteError();
            *failed = true;
        }
        return std::nullopt;
    }
    return statement->text(0);
}

bool setMetaValue(SqliteConnection& connection, const QString& key, const QString& value) {
    auto statement =
        connection.prepare(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"));
    if (!statement)
        return false;
    statement->bindText(1, key);
    statement->bindText(2, value);
    if (!statement->run()) {
        connection.noteError();
        return false;
    }
    return true;
}

// Creates missing tables, columns and indexes; existing data stays as it is.
bool ensureSchema(SqliteConnection& connection, const ObjectModel& model) {
    for (const TableDescription& table : model.tables()) {
        if (!connection.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoted(table.name) +
                                QStringLiteral(" (pk INTEGER PRIMARY KEY, entity TEXT NOT NULL)")))
            return false;
        QSet<QString> existing;
        {
            auto info = connection.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
            if (!info)
                return false;
            info->bindText(1, table.name);
            while (info->next())
                existing.insert(info->text(0));
        }
        for (const auto& column : table.columns) {
            if (existing.contains(column.name))
                continue;
            if (!connection.execute(QStringLiteral("ALTER TABLE ") + quoted(table.name) +
                                    QStringLiteral(" ADD COLUMN ") + quoted(column.name) + QLatin1Char(' ') +
                                    declaredType(column)))
                return false;
        }
        QList<QStringList> indexes{{QStringLiteral("entity")}};
        for (const auto& column : table.columns) {
            if (column.foreignKey || column.name == QLatin1String("uniqueID"))
                indexes.append({column.name});
        }
        for (const QStringList& index : table.indexes)
            indexes.append(index);
        for (const QStringList& index : std::as_const(indexes)) {
            QStringList columns;
            for (const QString& name : index)
                columns.append(quoted(name));
            const QString name = StoreSql::indexName(table.name, index);
            if (!connection.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + quoted(name) +
                                    QStringLiteral(" ON ") + quoted(table.name) + QLatin1Char('(') +
                                    columns.join(QStringLiteral(", ")) + QLatin1Char(')')))
                return false;
        }
    }
    return true;
}

} // namespace

struct ObjectStore::Private {
    QString path;
    QString uuid;
    std::shared_ptr<ObjectModel> model;
    std::unique_ptr<std::atomic<qint64>[]> nextKeys;
    std::atomic<quint64> saveSequence{0};
    // The connection that opened the store, kept for the first context: each connection
    // reads the schema once more.
    std::unique_ptr<SqliteConnection> spareConnection;
    std::mutex contextsMutex;
    QList<ObjectContext*> contexts;
};

ObjectStore::ObjectStore() : d(std::make_unique<Private>()) {}

ObjectStore::~ObjectStore() = default;

std::shared_ptr<ObjectStore> ObjectStore::open(const QString& path, std::shared_ptr<ObjectModel> model,
                                               StoreError* error) {
    auto fail = [error, &path](StoreError::Code code, const QString& message) {
        if (error) {
            *error = makeError(code, message);
            error->path = path;
        }
        return std::shared_ptr<ObjectStore>();
    };
    QString modelError;
    if (!model->finish(&modelError))
        return fail(StoreError::Code::openFailed, modelError);

    SqliteConnection connection;
    // Fails on what SQLite reports, told apart for the user where they can act on it.
    auto failInSqlite = [&connection, &path, &fail] {
        return fail(openFailure(connection, path), connection.lastError());
    };
    if (!connection.open(path))
        return failInSqlite();
    if (connection.isReadOnly())
        return fail(StoreError::Code::readOnlyFile, QStringLiteral("the file cannot be written: ") + path);

    // Whose file it is and which version wrote it are decided before anything is written.
    std::optional<QString> stored;
    QString uuid;
    {
        auto tables =
            connection.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        if (!tables)
            return failInSqlite();
        bool empty = true;
        bool hasMeta = false;
        while (tables->next()) {
            empty = false;
            hasMeta = hasMeta || tables->text(0) == QLatin1String("meta");
        }
        if (tables->failed()) {
            connection.noteError();
            return failInSqlite();
        }
        if (hasMeta) {
            bool unreadable = false;
            stored = metaValue(connection, QStringLiteral("model_version"), &unreadable);
            uuid = metaValue(connection, QStringLiteral("store_uuid"), &unreadable).value_or(QString());
            if (unreadable)
                return failInSqlite();
        }
        if (!empty && (!stored || uuid.isEmpty()))
            return fail(StoreError::Code::notAStore,
                        QStringLiteral("the file is a database of another program: ") + path);
    }
    StoreStatements statements(connection, *model);
    const int version = model->version();
    int storedVersion = version;
    if (stored) {
        bool numeric = false;
        storedVersion = stored->toInt(&numeric);
        if (!numeric)
            return fail(StoreError::Code::damaged, QStringLiteral("unreadable model version ") + *stored);
        if (storedVersion > version)
            return fail(StoreError::Code::newerModelVersion, QStringLiteral("store version ") + *stored +
                                                                 QStringLiteral(", model version ") +
                                                                 QString::number(version));
    }
    if (!connection.useWriteAheadLog())
        return failInSqlite();

    if (!stored) {
        uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const bool created =
            statements.begin() &&
            connection.execute(QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT)")) &&
            ensureSchema(connection, *model) &&
            setMetaValue(connection, QStringLiteral("store_uuid"), uuid) &&
            setMetaValue(connection, QStringLiteral("model_version"), QString::number(version)) &&
            statements.commit();
        if (!created) {
            const StoreError::Code code = openFailure(connection, path);
            const QString message = connection.lastError();
            statements.rollback();
            return fail(code, message);
        }
    } else if (storedVersion < version) {
        if (!connection.copyTo(path + QStringLiteral(".v") + *stored + QStringLiteral(".bak")))
            return fail(StoreError::Code::migrationFailed, connection.lastError());
        bool upgraded = statements.begin() && ensureSchema(connection, *model);
        for (int from = storedVersion; upgraded && from < version; ++from) {
            const auto step = model->upgradeSteps().find(from);
            if (step == model->upgradeSteps().end())
                continue;
            StoreMigration migration(connection, from, from + 1);
            upgraded = step->second(migration);
        }
        upgraded = upgraded &&
                   setMetaValue(connection, QStringLiteral("model_version"), QString::number(version)) &&
                   statements.commit();
        if (!upgraded) {
            const QString message = connection.lastError();
            statements.rollback();
            return fail(StoreError::Code::migrationFailed, message);
        }
    }

    std::shared_ptr<ObjectStore> store(new ObjectStore);
    store->d->path = path;
    store->d->uuid = uuid;
    store->d->model = std::move(model);
    const auto& tables = store->d->model->tables();
    store->d->nextKeys = std::make_unique<std::atomic<qint64>[]>(tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        const std::optional<qint64> maxKey = statements.maxKey(int(t));
        if (!maxKey)
            return failInSqlite();
        store->d->nextKeys[t] = *maxKey + 1;
        statements.refreshStatistics(int(t), false);
    }
    store->d->spareConnection = std::make_unique<SqliteConnection>();
    *store->d->spareConnection = std::move(connection);
    return store;
}

const QString& ObjectStore::path() const {
    return d->path;
}

const QString& ObjectStore::uuid() const {
    return d->uuid;
}

const ObjectModel& ObjectStore::model() const {
    return *d->model;
}

bool ObjectStore::copyTo(const QString& destination, StoreError* error) const {
    SqliteConnection connection;
    if (connection.open(d->path, false) && connection.copyTo(destination))
        return true;
    if (error)
        *error = makeError(StoreError::Code::copyFailed, connection.lastError());
    return false;
}

qint64 ObjectStore::nextPrimaryKey(int table) {
    return d->nextKeys[size_t(table)]++;
}

void ObjectStore::reserveKeysAbove(int table, qint64 key) {
    std::atomic<qint64>& next = d->nextKeys[size_t(table)];
    qint64 current = next.load();
    while (current <= key && !next.compare_exchange_weak(current, key + 1)) {
    }
}

quint64 ObjectStore::nextSaveSequence() {
    return ++d->saveSequence;
}

quint64 ObjectStore::saveSequence() const {
    return d->saveSequence.load();
}

bool ObjectStore::openConnection(SqliteConnection& connection, QString* error) const {
    {
        std::lock_guard lock(d->contextsMutex);
        if (d->spareConnection) {
            connection = std::move(*d->spareConnection);
            d->spareConnection.reset();
            return true;
        }
    }
    if (connection.open(d->path, false) && connection.useWriteAheadLog())
        return true;
    if (error)
        *error = connection.lastError();
    return false;
}

void ObjectStore::addContext(ObjectContext* context) {
    std::lock_guard lock(d->contextsMutex);
    d->contexts.append(context);
}

void ObjectStore::removeContext(ObjectContext* context) {
    std::lock_guard lock(d->contextsMutex);
    d->contexts.removeAll(context);
}

void ObjectStore::didSave(ObjectContext* context, std::shared_ptr<const SaveNotification> notification) {
    std::lock_guard lock(d->contextsMutex);
    for (ObjectContext* other : std::as_const(d->contexts)) {
        if (other == context || !other->automaticallyMergesChanges())
            continue;
        other->perform([other, notification] { other->mergeChanges(*notification); });
    }
}

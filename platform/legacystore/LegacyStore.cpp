#include "platform/legacystore/LegacyStore.h"

#include "platform/legacystore/KeyedArchive.h"
#include "platform/legacystore/ReferenceDate.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <sqlite3.h>

#include <cmath>
#include <memory>

namespace {

struct Failure {
    QString message;
};

QString columnName(const QString& property) {
    return QLatin1Char('Z') + property.toUpper();
}

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

class Connection {
public:
    explicit Connection(const QString& path) {
        // Immutable: SQLite takes no lock and writes nothing, not even a journal.
        const QString uri =
            QStringLiteral("file:") +
            QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
            QStringLiteral("?mode=ro&immutable=1");
        sqlite3* db = nullptr;
        const int status =
            sqlite3_open_v2(uri.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        m_db.reset(db);
        if (status != SQLITE_OK)
            throw Failure{QStringLiteral("cannot open the file: ") + message()};
    }

    QString message() const {
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db.get())) : QStringLiteral("out of memory");
    }

    // Every row of the query, each handed to `row` while the statement is current.
    void query(const QString& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db.get(), sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
            throw Failure{message()};
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
        int status = SQLITE_ROW;
        while ((status = sqlite3_step(raw)) == SQLITE_ROW)
            row(raw);
        if (status != SQLITE_DONE)
            throw Failure{message()};
    }

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Close> m_db;
};

QString text(sqlite3_stmt* statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// The column's value as the attribute keeps it; the column is not NULL.
QVariant convert(sqlite3_stmt* statement, int column, LegacyAttributeType type) {
    const int storage = sqlite3_column_type(statement, column);
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (type) {
    case LegacyAttributeType::string:
        if (storage == SQLITE_TEXT)
            return text(statement, column);
        break;
    case LegacyAttributeType::integer:
        if (storage == SQLITE_INTEGER)
            return sqlite3_column_int64(statement, column);
        break;
    case LegacyAttributeType::real:
        if (number && std::isfinite(sqlite3_column_double(statement, column)))
            return sqlite3_column_double(statement, column);
        break;
    case LegacyAttributeType::boolean:
        if (storage == SQLITE_INTEGER && (sqlite3_column_int64(statement, column) & ~qint64(1)) == 0)
            return sqlite3_column_int64(statement, column) == 1;
        break;
    case LegacyAttributeType::date:
        if (const auto date =
                number ? dateSinceReferenceDate(sqlite3_column_double(statement, column)) : std::nullopt)
            return *date;
        break;
    case LegacyAttributeType::transformable:
        if (storage == SQLITE_BLOB) {
            const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column));
            QString error;
            const std::optional<QVariant> value = KeyedArchive::decode(bytes, &error);
            if (!value)
                throw Failure{QStringLiteral("malformed archive: ") + error};
            return *value;
        }
        break;
    case LegacyAttributeType::scalar:
        if (storage == SQLITE_TEXT)
            return text(statement, column);
        if (storage == SQLITE_INTEGER)
            return sqlite3_column_int64(statement, column);
        if (storage == SQLITE_FLOAT)
            return sqlite3_column_double(statement, column);
        break;
    }
    throw Failure{QStringLiteral("a value of the wrong kind")};
}

class Reader {
public:
    Reader(const QString& path, const QList<LegacyEntity>& model) : m_path(path), m_model(model) {}

    QList<LegacyRow> run() {
        const QFileInfo file(m_path);
        if (!file.isFile())
            throw Failure{QStringLiteral("no such file: ") + m_path};
        QFile header(m_path);
        if (!header.open(QIODevice::ReadOnly))
            throw Failure{QStringLiteral("cannot open the file: ") + header.errorString()};
        if (header.read(16) != QByteArray("SQLite format 3", 16))
            throw Failure{QStringLiteral("not a SQLite file: ") + m_path};
        header.close();
        // An immutable read never sees the write-ahead log: what waits there would be lost.
        if (QFileInfo(m_path + QStringLiteral("-wal")).size() > 0)
            throw Failure{
                QStringLiteral("the store has changes waiting in its write-ahead log; open and close it "
                               "in the version that wrote it first")};
        Connection connection(m_path);
        checkIntegrity(connection);
        readEntityNumbers(connection);
        for (const LegacyEntity& entity : m_model) {
            if (entity.parent.isEmpty())
                readTable(connection, entity);
        }
        resolveRelationships();
        return m_rows;
    }

private:
    void checkIntegrity(Connection& connection) {
        QStringList problems;
        try {
            connection.query(QStringLiteral("PRAGMA quick_check"),
                             [&](sqlite3_stmt* statement) { problems.append(text(statement, 0)); });
        } catch (const Failure& failure) {
            problems = QStringList{failure.message};
        }
        if (problems != QStringList{QStringLiteral("ok")})
            throw Failure{QStringLiteral("the file is damaged: ") + problems.join(QStringLiteral("; "))};
        QSet<QString> tables;
        connection.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"),
                         [&](sqlite3_stmt* statement) { tables.insert(text(statement, 0)); });
        for (const char* table : {"Z_PRIMARYKEY", "Z_METADATA"}) {
            if (!tables.contains(QLatin1String(table)))
                throw Failure{QStringLiteral("not a store of the earlier version: no table ") +
                              QLatin1String(table)};
        }
    }

    void readEntityNumbers(Connection& connection) {
        QHash<QString, std::pair<qint64, qint64>> stored;
        connection.query(
            QStringLiteral("SELECT Z_ENT, Z_NAME, Z_SUPER FROM Z_PRIMARYKEY"), [&](sqlite3_stmt* row) {
                stored.insert(text(row, 1), {sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 2)});
            });
        for (const LegacyEntity& entity : m_model) {
            const auto found = stored.constFind(entity.name);
            if (found == stored.cend())
                throw Failure{QStringLiteral("unknown model: no entity ") + entity.name};
            const qint64 parent = entity.parent.isEmpty() ? 0 : stored.value(entity.parent, {-1, -1}).first;
            if (found->second != parent)
                throw Failure{QStringLiteral("unknown model: ") + entity.name +
                              QStringLiteral(" has another parent")};
            m_numbers.insert(found->first, &entity);
        }
    }

    const LegacyEntity* entity(const QString& name) const {
        for (const LegacyEntity& candidate : m_model) {
            if (candidate.name == name)
                return &candidate;
        }
        return nullptr;
    }

    QString rootOf(const LegacyEntity* entity) const {
        while (entity && !entity->parent.isEmpty())
            entity = this->entity(entity->parent);
        return entity ? entity->name : QString();
    }

    // The entity and those above it, the root first.
    QList<const LegacyEntity*> lineage(const LegacyEntity* entity) const {
        QList<const LegacyEntity*> chain;
        for (; entity; entity = entity->parent.isEmpty() ? nullptr : this->entity(entity->parent))
            chain.prepend(entity);
        return chain;
    }

    void readTable(Connection& connection, const LegacyEntity& root) {
        const QString table = columnName(root.name);
        QSet<QString> present;
        connection.query(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)),
                         [&](sqlite3_stmt* row) { present.insert(text(row, 1)); });
        if (present.isEmpty())
            throw Failure{QStringLiteral("unknown model: no table ") + table};

        // Every column of every entity stored in this table, by its name.
        QStringList columns{QStringLiteral("Z_PK"), QStringLiteral("Z_ENT")};
        for (const LegacyEntity& entity : m_model) {
            if (rootOf(&entity) != root.name)
                continue;
            for (const LegacyAttribute& attribute : entity.attributes)
                columns.append(columnName(attribute.name));
            for (const LegacyRelationship& relationship : entity.toOne)
                columns.append(columnName(relationship.name));
        }
        columns.removeDuplicates();
        for (const QString& column : columns) {
            if (!present.contains(column))
                throw Failure{QStringLiteral("unknown model: no column %1 in %2").arg(column, table)};
        }
        QStringList selected;
        for (const QString& column : columns)
            selected.append(quoted(column));

        const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY Z_PK")
                                .arg(selected.join(QLatin1Char(',')), quoted(table));
        connection.query(sql, [&](sqlite3_stmt* statement) {
            LegacyRow row;
            row.key = sqlite3_column_int64(statement, 0);
            const LegacyEntity* kind = m_numbers.value(sqlite3_column_int64(statement, 1));
            if (!kind || rootOf(kind) != root.name)
                throw Failure{
                    QStringLiteral("row %1 of %2 is of no entity stored there").arg(row.key).arg(table)};
            row.entity = kind->name;
            QHash<QString, qint64> keys;
            for (const LegacyEntity* level : lineage(kind)) {
                for (const LegacyAttribute& attribute : level->attributes) {
                    const int column = int(columns.indexOf(columnName(attribute.name)));
                    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
                        continue;
                    try {
                        row.values.insert(attribute.name, convert(statement, column, attribute.type));
                    } catch (const Failure& failure) {
                        throw Failure{QStringLiteral("row %1 of %2, %3: %4")
                                          .arg(row.key)
                                          .arg(table, columnName(attribute.name), failure.message)};
                    }
                }
                for (const LegacyRelationship& relationship : level->toOne) {
                    const int column = int(columns.indexOf(columnName(relationship.name)));
                    const int storage = sqlite3_column_type(statement, column);
                    if (storage == SQLITE_NULL)
                        continue;
                    if (storage != SQLITE_INTEGER)
                        throw Failure{QStringLiteral("row %1 of %2, %3: a key of the wrong kind")
                                          .arg(row.key)
                                          .arg(table, columnName(relationship.name))};
                    keys.insert(relationship.name, sqlite3_column_int64(statement, column));
                }
            }
            const qsizetype index = m_rows.size();
            if (m_byKey.contains({root.name, row.key}))
                throw Failure{QStringLiteral("two rows of %1 hold the key %2").arg(table).arg(row.key)};
            m_byKey.insert({root.name, row.key}, index);
            m_pending.append(keys);
            m_rows.append(std::move(row));
        });
    }

    bool isKindOf(const QString& name, const QString& ancestor) const {
        for (const LegacyEntity* level : lineage(entity(name))) {
            if (level->name == ancestor)
                return true;
        }
        return false;
    }

    void resolveRelationships() {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            LegacyRow& row = m_rows[i];
            for (const LegacyEntity* level : lineage(entity(row.entity))) {
                for (const LegacyRelationship& relationship : level->toOne) {
                    const auto key = m_pending[i].constFind(relationship.name);
                    if (key == m_pending[i].cend())
                        continue;
                    const qsizetype target = m_byKey.value({rootOf(entity(relationship.target)), *key}, -1);
                    if (target < 0 || !isKindOf(m_rows[target].entity, relationship.target))
                        throw Failure{QStringLiteral("%1 %2 refers to a missing %3 (%4)")
                                          .arg(row.entity)
                                          .arg(row.key)
                                          .arg(relationship.target)
                                          .arg(*key)};
                    row.toOne.insert(relationship.name, target);
                }
            }
        }
    }

    QString m_path;
    const QList<LegacyEntity>& m_model;
    QHash<qint64, const LegacyEntity*> m_numbers;
    QHash<std::pair<QString, qint64>, qsizetype> m_byKey;
    QList<QHash<QString, qint64>> m_pending;
    QList<LegacyRow> m_rows;
};

} // namespace

std::optional<QList<LegacyRow>> LegacyStore::read(const QString& path, const QList<LegacyEntity>& model,
                                                  QString* error) {
    try {
        return Reader(path, model).run();
    } catch (const Failure& failure) {
        if (error)
            *error = failure.message;
        return std::nullopt;
    }
}

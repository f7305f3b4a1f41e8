#pragma once

#include "platform/legacystore/LegacyStore.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <sqlite3.h>

// A store file in the earlier versions' layout, made with plain sqlite3 for the tests: a
// Z table per root entity (Z_PK, Z_ENT, Z_OPT and a column per property), the entities
// numbered from 1 in Z_PRIMARYKEY, and Z_METADATA.
class LegacyStoreFile {
public:
    LegacyStoreFile(const QString& path, const QList<LegacyEntity>& model) {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        exec("CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX "
             "INTEGER)");
        exec("CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB)");
        exec("INSERT INTO Z_METADATA VALUES (1, 'F00D', NULL)");
        for (qsizetype i = 0; i < model.size(); ++i) {
            qsizetype parent = 0;
            for (qsizetype j = 0; j < model.size(); ++j) {
                if (model[j].name == model[i].parent)
                    parent = j + 1;
            }
            exec(QStringLiteral("INSERT INTO Z_PRIMARYKEY VALUES (%1, '%2', %3, 0)")
                     .arg(i + 1)
                     .arg(model[i].name)
                     .arg(parent)
                     .toUtf8());
        }
        for (const LegacyEntity& root : model) {
            if (!root.parent.isEmpty())
                continue;
            QStringList columns{QStringLiteral("Z_PK INTEGER PRIMARY KEY"), QStringLiteral("Z_ENT INTEGER"),
                                QStringLiteral("Z_OPT INTEGER")};
            for (const LegacyEntity& entity : model) {
                if (rootOf(model, entity) != root.name)
                    continue;
                for (const LegacyAttribute& attribute : entity.attributes)
                    columns.append(QLatin1Char('Z') + attribute.name.toUpper());
                for (const LegacyRelationship& relationship : entity.toOne)
                    columns.append(QLatin1Char('Z') + relationship.name.toUpper() +
                                   QStringLiteral(" INTEGER"));
            }
            columns.removeDuplicates();
            exec(QStringLiteral("CREATE TABLE Z%1 (%2)")
                     .arg(root.name.toUpper(), columns.join(QLatin1Char(',')))
                     .toUtf8());
        }
        m_model = model;
    }
    ~LegacyStoreFile() { sqlite3_close(m_db); }

    // The number of the entity in Z_PRIMARYKEY.
    int entity(const QString& name) const {
        for (qsizetype i = 0; i < m_model.size(); ++i) {
            if (m_model[i].name == name)
                return int(i + 1);
        }
        return 0;
    }

    bool exec(const QByteArray& sql) {
        return sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Binds the blob to the statement's one parameter.
    bool execWithBlob(const QByteArray& sql, const QByteArray& blob) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_blob(statement, 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        return done;
    }

private:
    static QString rootOf(const QList<LegacyEntity>& model, const LegacyEntity& entity) {
        QString name = entity.name;
        QString parent = entity.parent;
        while (!parent.isEmpty()) {
            name = parent;
            parent.clear();
            for (const LegacyEntity& candidate : model) {
                if (candidate.name == name)
                    parent = candidate.parent;
            }
        }
        return name;
    }

    sqlite3* m_db = nullptr;
    QList<LegacyEntity> m_model;
};

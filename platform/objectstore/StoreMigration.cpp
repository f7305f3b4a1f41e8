#include "platform/objectstore/StoreMigration.h"

#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/ValueCoding.h"

#include <sqlite3.h>

StoreMigration::StoreMigration(SqliteConnection& connection, int fromVersion, int toVersion)
    : m_connection(connection), m_from(fromVersion), m_to(toVersion) {}

bool StoreMigration::execute(const QString& sql, const QVariantList& values) {
    auto statement = m_connection.prepare(sql);
    if (!statement)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        ValueCoding::bindConstant(*statement, int(i) + 1, values[i]);
    int result;
    while ((result = statement->step()) == SQLITE_ROW) {
    }
    if (result != SQLITE_DONE) {
        m_connection.noteError();
        return false;
    }
    return true;
}

QList<QVariantList> StoreMigration::select(const QString& sql, const QVariantList& values) {
    QList<QVariantList> rows;
    auto statement = m_connection.prepare(sql);
    if (!statement)
        return rows;
    for (qsizetype i = 0; i < values.size(); ++i)
        ValueCoding::bindConstant(*statement, int(i) + 1, values[i]);
    sqlite3_stmt* handle = statement->handle();
    while (statement->step() == SQLITE_ROW) {
        QVariantList row;
        for (int c = 0; c < sqlite3_column_count(handle); ++c) {
            switch (sqlite3_column_type(handle, c)) {
            case SQLITE_INTEGER:
                row.append(statement->int64(c));
                break;
            case SQLITE_FLOAT:
                row.append(statement->real(c));
                break;
            case SQLITE_TEXT:
                row.append(statement->text(c));
                break;
            case SQLITE_BLOB:
                row.append(statement->blob(c));
                break;
            default:
                row.append(QVariant());
                break;
            }
        }
        rows.append(row);
    }
    return rows;
}

QString StoreMigration::lastError() const {
    return m_connection.lastError();
}

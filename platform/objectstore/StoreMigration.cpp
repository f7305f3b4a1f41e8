#include "platform/objectstore/StoreMigration.h"

#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/ValueCoding.h"

StoreMigration::StoreMigration(SqliteConnection& connection, int fromVersion, int toVersion)
    : m_connection(connection), m_from(fromVersion), m_to(toVersion) {}

bool StoreMigration::execute(const QString& sql, const QVariantList& values) {
    auto statement = m_connection.prepare(sql);
    if (!statement)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        ValueCoding::bindConstant(*statement, int(i) + 1, values[i]);
    if (!statement->run()) {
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
    while (statement->next()) {
        QVariantList row;
        for (int c = 0; c < statement->columnCount(); ++c)
            row.append(statement->value(c));
        rows.append(row);
    }
    return rows;
}

QString StoreMigration::lastError() const {
    return m_connection.lastError();
}

#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantList>

class SqliteConnection;

// What an upgrade step may do to the store: statements with bound values, inside the one
// transaction of the upgrade.
class StoreMigration {
public:
    StoreMigration(SqliteConnection& connection, int fromVersion, int toVersion);

    int fromVersion() const { return m_from; }
    int toVersion() const { return m_to; }

    bool execute(const QString& sql, const QVariantList& values = {});
    // Every row of the query, each as its column values.
    QList<QVariantList> select(const QString& sql, const QVariantList& values = {});
    QString lastError() const;

private:
    SqliteConnection& m_connection;
    int m_from;
    int m_to;
};

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

struct sqlite3_stmt;

// One prepared statement. Values are always bound, never spliced into the text.
class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement) : m_statement(statement) {}

    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    // An empty text is bound as "", never as NULL.
    void bindText(int index, const QString& value);
    void bindBlob(int index, const QByteArray& value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();

    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;

    sqlite3_stmt* handle() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
};

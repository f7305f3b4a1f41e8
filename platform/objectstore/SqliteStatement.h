#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

struct sqlite3_stmt;
struct sqlite3_value;

// One column of a statement's current row, valid until the statement steps or is reset.
// Its kind and value are read without going through the statement again: each call into
// the statement for a column costs more than reading the value itself.
class SqliteValue {
public:
    explicit SqliteValue(sqlite3_value* value) : m_value(value) {}

    bool isNull() const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int type() const;
    qint64 int64() const;
    double real() const;
    // "" for an empty text, and for NULL.
    QString text() const;
    // "" for an empty blob, and for NULL.
    QByteArray blob() const;
    // The stored text's bytes, valid as long as the value.
    QByteArrayView utf8() const;
    // In its stored kind: qint64, double, QString, QByteArray, or invalid for NULL.
    QVariant variant() const;

private:
    sqlite3_value* m_value;
};

// One prepared statement. Values are always bound, never spliced into the text.
class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement) : m_statement(statement) {}

    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    // An empty text is bound as "", never as NULL. The statement reads the text's bytes
    // where the statement keeps them until it is reset, instead of SQLite copying them.
    void bindText(int index, const QString& value);
    void bindBlob(int index, const QByteArray& value);

    // Steps to the next row; false at the end and on an error, which failed() tells apart.
    bool next();
    // Steps through the whole statement; false when it failed.
    bool run();
    bool failed() const { return m_failed; }
    void reset();

    int columnCount() const;
    // A connection is used by one thread at a time, so the row's values may be read
    // directly (SQLite leaves that to the caller).
    SqliteValue column(int column) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    // The stored text's bytes, valid until the next step.
    QByteArrayView utf8(int column) const;
    // The column in its stored kind: qint64, double, QString, QByteArray, or invalid for NULL.
    QVariant value(int column) const;

    sqlite3_stmt* handle() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
    bool m_failed = false;
    // The bytes of the texts bound, by parameter.
    QList<QByteArray> m_boundTexts;
};

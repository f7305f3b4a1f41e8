#include "platform/objectstore/SqliteStatement.h"

#include <sqlite3.h>

void SqliteStatement::bindNull(int index) {
    sqlite3_bind_null(m_statement, index);
}

void SqliteStatement::bindInt64(int index, qint64 value) {
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bindDouble(int index, double value) {
    sqlite3_bind_double(m_statement, index, value);
}

void SqliteStatement::bindText(int index, const QString& value) {
    QByteArray utf8 = value.toUtf8();
    // A null pointer would bind NULL; "" must stay apart from it.
    if (utf8.isEmpty()) {
        sqlite3_bind_text(m_statement, index, "", 0, SQLITE_STATIC);
        return;
    }
    if (sqlite3_bind_text(m_statement, index, utf8.constData(), utf8.size(), SQLITE_STATIC) != SQLITE_OK)
        return;
    if (m_boundTexts.size() < index)
        m_boundTexts.resize(index);
    m_boundTexts[index - 1] = std::move(utf8);
}

void SqliteStatement::bindBlob(int index, const QByteArray& value) {
    if (value.isEmpty())
        sqlite3_bind_zeroblob(m_statement, index, 0);
    else
        sqlite3_bind_blob(m_statement, index, value.constData(), value.size(), SQLITE_TRANSIENT);
}

bool SqliteStatement::next() {
    const int result = sqlite3_step(m_statement);
    m_failed = result != SQLITE_ROW && result != SQLITE_DONE;
    return result == SQLITE_ROW;
}

bool SqliteStatement::run() {
    while (next()) {
    }
    return !m_failed;
}

void SqliteStatement::reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // The slots stay for the next row's texts.
    for (QByteArray& text : m_boundTexts)
        text = QByteArray();
    m_failed = false;
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(m_statement);
}

SqliteValue SqliteStatement::column(int column) const {
    return SqliteValue(sqlite3_column_value(m_statement, column));
}

bool SqliteStatement::isNull(int column) const {
    return this->column(column).isNull();
}

qint64 SqliteStatement::int64(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::text(int column) const {
    return this->column(column).text();
}

QByteArray SqliteStatement::blob(int column) const {
    return this->column(column).blob();
}

QByteArrayView SqliteStatement::utf8(int column) const {
    return this->column(column).utf8();
}

QVariant SqliteStatement::value(int column) const {
    return this->column(column).variant();
}

bool SqliteValue::isNull() const {
    return type() == SQLITE_NULL;
}

int SqliteValue::type() const {
    return sqlite3_value_type(m_value);
}

qint64 SqliteValue::int64() const {
    return sqlite3_value_int64(m_value);
}

double SqliteValue::real() const {
    return sqlite3_value_double(m_value);
}

QString SqliteValue::text() const {
    const QByteArrayView bytes = utf8();
    if (bytes.isEmpty())
        return QStringLiteral("");
    return QString::fromUtf8(bytes);
}

QByteArray SqliteValue::blob() const {
    const void* data = sqlite3_value_blob(m_value);
    const int size = sqlite3_value_bytes(m_value);
    if (size == 0)
        return QByteArray("");
    return QByteArray(static_cast<const char*>(data), size);
}

QByteArrayView SqliteValue::utf8() const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(m_value));
    return QByteArrayView(data, sqlite3_value_bytes(m_value));
}

QVariant SqliteValue::variant() const {
    switch (sqlite3_value_type(m_value)) {
    case SQLITE_INTEGER:
        return int64();
    case SQLITE_FLOAT:
        return real();
    case SQLITE_TEXT:
        return text();
    case SQLITE_BLOB:
        return blob();
    default:
        return {};
    }
}

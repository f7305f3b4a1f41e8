#include "platform/objectstore/StoreStatements.h"

#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/ValueCoding.h"

#include <algorithm>
#include <cmath>

namespace {

// Every row starts with the primary key and the entity name, then the table's columns.
constexpr int kKeyColumn = 0;
constexpr int kEntityColumn = 1;
constexpr int kFirstValueColumn = 2;

// The type a property is stored as: to-one relationships hold the target's primary key.
AttributeType storedType(const PropertyDescription& property) {
    return property.isToOne() ? AttributeType::integer : property.type;
}

// "<alias>pk, <alias>entity, <alias>"column", ...": the columns of a row as the readers take them.
QString rowColumns(const TableDescription& table, const QString& alias) {
    QString sql = alias + QStringLiteral("pk, ") + alias + QStringLiteral("entity");
    for (const auto& column : table.columns)
        sql += QStringLiteral(", ") + alias + StoreSql::quoted(column.name);
    return sql;
}

// "SELECT t0.pk, t0.entity, t0."column", ... FROM "table" AS t0"
QString selectRows(const TableDescription& table) {
    return QStringLiteral("SELECT ") + rowColumns(table, QStringLiteral("t0.")) + QStringLiteral(" FROM ") +
           StoreSql::quoted(table.name) + QStringLiteral(" AS t0");
}

// "[1,2,3]": keys bound as one JSON array, however many there are.
QString jsonKeyList(const QList<qint64>& keys) {
    QByteArray list = "[";
    for (qint64 key : keys) {
        if (list.size() > 1)
            list += ',';
        list += QByteArray::number(key);
    }
    list += ']';
    return QString::fromLatin1(list);
}

// The table of a table's hidden rows, in the connection's own in-memory schema.
QString hiddenRows(const TableDescription& table) {
    return SqliteConnection::scratchSchema() + QLatin1Char('.') +
           StoreSql::quoted(QStringLiteral("hidden_") + table.name);
}

} // namespace

namespace StoreSql {

QString quoted(const QString& name) {
    QString sql;
    sql.reserve(name.size() + 2);
    appendQuoted(sql, name);
    return sql;
}

void appendQuoted(QString& sql, const QString& name) {
    sql += QLatin1Char('"');
    sql += name;
    sql += QLatin1Char('"');
}

QString placeholders(qsizetype count) {
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return text;
}

QString kindFilter(const QString& alias, qsizetype count) {
    return alias + QStringLiteral(".entity IN (") + placeholders(count) + QLatin1Char(')');
}

QString indexName(const QString& table, const QStringList& columns) {
    return table + QLatin1Char('_') + columns.join(QLatin1Char('_'));
}

QString byKeyIndex(const QString& table, const QString& column) {
    return QStringLiteral("INDEXED BY ") + quoted(indexName(table, {column}));
}

} // namespace StoreSql

StoreStatements::StoreStatements(SqliteConnection& connection, const ObjectModel& model)
    : m_connection(connection), m_model(model) {
    for (const TableDescription& table : model.tables())
        m_selects.push_back(selectRows(table));
    m_hidden.assign(model.tables().size(), false);
}

const TableDescription& StoreStatements::table(int index) const {
    return m_model.tables()[size_t(index)];
}

QString StoreStatements::notHidden(int table, const QString& alias) const {
    if (!m_hidden[size_t(table)])
        return {};
    return alias + QStringLiteral("pk NOT IN (SELECT pk FROM ") + hiddenRows(this->table(table)) +
           QLatin1Char(')');
}

QString StoreStatements::andNotHidden(int table, const QString& alias) const {
    const QString condition = notHidden(table, alias);
    return condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition;
}

SqliteConnection::Use StoreStatements::prepare(const QString& sql, const QVariantList& values) {
    auto statement = m_connection.prepare(sql);
    if (statement) {
        for (qsizetype i = 0; i < values.size(); ++i)
            ValueCoding::bindConstant(*statement, int(i) + 1, values[i]);
    }
    return statement;
}

bool StoreStatements::run(SqliteConnection::Use statement) {
    if (!statement)
        return false;
    if (!statement->run()) {
        m_connection.noteError();
        return false;
    }
    return true;
}

SqliteConnection::Use StoreStatements::selectByKey(int table, qint64 pk) {
    auto statement = m_connection.prepare(m_selects[size_t(table)] + QStringLiteral(" WHERE t0.pk = ?") +
                                          andNotHidden(table, QStringLiteral("t0.")));
    if (statement)
        statement->bindInt64(1, pk);
    return statement;
}

SqliteConnection::Use StoreStatements::selectByKeys(int table, const QList<qint64>& pks) {
    auto statement = m_connection.prepare(m_selects[size_t(table)] +
                                          QStringLiteral(" WHERE t0.pk IN (SELECT value FROM json_each(?))") +
                                          andNotHidden(table, QStringLiteral("t0.")));
    if (statement)
        statement->bindText(1, jsonKeyList(pks));
    return statement;
}

SqliteConnection::Use StoreStatements::selectMembers(const EntityDescription& target, int inverse,
                                                     qint64 ownerKey) {
    QVariantList values{ownerKey};
    return prepare(m_selects[size_t(target.table())] +
                       membersWhere(target, inverse, QStringLiteral(" = ?"), values),
                   values);
}

SqliteConnection::Use StoreStatements::selectMembers(const EntityDescription& target, int inverse,
                                                     const QList<qint64>& ownerKeys) {
    QVariantList values{jsonKeyList(ownerKeys)};
    return prepare(
        m_selects[size_t(target.table())] +
            membersWhere(target, inverse, QStringLiteral(" IN (SELECT value FROM json_each(?))"), values),
        values);
}

SqliteConnection::Use StoreStatements::anyMember(const EntityDescription& target, int inverse) {
    const TableDescription& description = table(target.table());
    const QString& column = target.properties()[size_t(inverse)].name;
    return prepare(QStringLiteral("SELECT 1 FROM ") + StoreSql::quoted(description.name) +
                       QStringLiteral(" AS t0 ") + StoreSql::byKeyIndex(description.name, column) +
                       QStringLiteral(" WHERE t0.") + StoreSql::quoted(column) +
                       QStringLiteral(" IS NOT NULL LIMIT 1"),
                   {});
}

SqliteConnection::Use StoreStatements::ownersWithMembers(const EntityDescription& target, int inverse,
                                                         const QList<qint64>& ownerKeys) {
    // A search of the column's index per owner, which stops at the first member.
    QVariantList values{jsonKeyList(ownerKeys)};
    return prepare(QStringLiteral("SELECT j.value FROM json_each(?) AS j WHERE EXISTS (SELECT 1 FROM ") +
                       StoreSql::quoted(table(target.table()).name) + QStringLiteral(" AS t0") +
                       membersWhere(target, inverse, QStringLiteral(" = j.value"), values) + QLatin1Char(')'),
                   values);
}

QString StoreStatements::membersWhere(const EntityDescription& target, int inverse, const QString& match,
                                      QVariantList& values) {
    const TableDescription& description = table(target.table());
    const QString& column = target.properties()[size_t(inverse)].name;
    QString sql = QLatin1Char(' ') + StoreSql::byKeyIndex(description.name, column) +
                  QStringLiteral(" WHERE t0.") + StoreSql::quoted(column) + match +
                  andNotHidden(target.table(), QStringLiteral("t0."));
    if (&target != description.root) {
        sql +=
            QStringLiteral(" AND ") + StoreSql::kindFilter(QStringLiteral("t0"), target.kindNames().size());
        for (const QString& kind : target.kindNames())
            values.append(kind);
    }
    return sql;
}

QString StoreStatements::whereClause(const RowQuery& query, QVariantList& values, bool mayScan) {
    // Built in one text: a fetch by identifier spends more on making its statement's text
    // than on reading its row.
    QString where;
    where.reserve(query.condition.size() + 64);
    const auto nextTerm = [&where] {
        where += where.isEmpty() ? QLatin1StringView(" WHERE ") : QLatin1StringView(" AND ");
    };
    if (someKinds(query)) {
        // The statistics count rows per kind on average only, so a rare kind would be read by
        // a scan of the whole table, with a condition or without one.
        QString filter = StoreSql::kindFilter(QStringLiteral("t0"), query.kinds.size());
        if (const std::optional<int> rarity = rareKindsExponent(query.table, query.kinds)) {
            filter = QStringLiteral("likelihood(") + filter + QStringLiteral(", ") +
                     QString::number(std::ldexp(1.0, -*rarity), 'g', 17) + QLatin1Char(')');
        }
        nextTerm();
        where += filter;
        for (const QString& kind : query.kinds)
            values.append(kind);
    }
    if (!query.condition.isEmpty()) {
        nextTerm();
        where += QLatin1Char('(');
        where += query.condition;
        where += QLatin1Char(')');
        if (values.isEmpty())
            values = query.values;
        else
            values.append(query.values);
    }
    if (const QString visible = notHidden(query.table, QStringLiteral("t0.")); !visible.isEmpty()) {
        nextTerm();
        where += visible;
    }
    return mayScan && !where.isEmpty() && readsWhole(query) ? QStringLiteral(" NOT INDEXED") + where : where;
}

bool StoreStatements::someKinds(const RowQuery& query) const {
    return !query.kinds.isEmpty() && query.kinds.size() != table(query.table).root->kindNames().size();
}

bool StoreStatements::readsWhole(const RowQuery& query) {
    // A rare kind is read through the entity index, whatever the list covers.
    return coversMostRows(query) && !(someKinds(query) && rareKindsExponent(query.table, query.kinds));
}

SqliteConnection::Use StoreStatements::selectKeys(int table, const QString& condition,
                                                  const QVariantList& values) {
    return prepare(QStringLiteral("SELECT t0.pk FROM ") + StoreSql::quoted(this->table(table).name) +
                       QStringLiteral(" AS t0 WHERE ") + condition,
                   values);
}

bool StoreStatements::coversMostRows(const RowQuery& query) {
    if (query.keyColumn.isEmpty() || query.listedKeys <= 0 || analysedRows(query.table) <= 0)
        return false;
    const QString& name = table(query.table).name;
    auto stat = prepare(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE tbl = ? AND idx = ?"),
                        {name, StoreSql::indexName(name, {query.keyColumn})});
    if (!stat || !stat->next())
        return false;
    // "<rows> <rows per key>"
    const QStringList figures = stat->text(0).split(QLatin1Char(' '));
    if (figures.size() < 2)
        return false;
    const qint64 rows = figures[0].toLongLong();
    const qint64 perKey = figures[1].toLongLong();
    return perKey > 0 && rows > 0 && double(query.listedKeys) * double(perKey) * 2 >= double(rows);
}

std::optional<int> StoreStatements::rareKindsExponent(int table, const QStringList& kinds) {
    // Kinds this rare are read through the entity index at next to no cost, so the count
    // that tells them apart stops there.
    constexpr qint64 kRareRows = 256;
    constexpr int kRareExponent = 6;
    const qint64 analysed = analysedRows(table);
    const qint64 limit = std::min(kRareRows, analysed >> kRareExponent);
    if (limit < 1)
        return std::nullopt;
    QVariantList values(kinds.cbegin(), kinds.cend());
    values.append(limit);
    const QString& name = this->table(table).name;
    auto statement =
        prepare(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ") + StoreSql::quoted(name) +
                    QStringLiteral(" AS t0 INDEXED BY ") +
                    StoreSql::quoted(StoreSql::indexName(name, {QStringLiteral("entity")})) +
                    QStringLiteral(" WHERE ") + StoreSql::kindFilter(QStringLiteral("t0"), kinds.size()) +
                    QStringLiteral(" LIMIT ?)"),
                values);
    if (!statement || !statement->next())
        return std::nullopt;
    const qint64 rows = statement->int64(0);
    if (rows >= limit)
        return std::nullopt;
    // A power of two, so that few statement texts are made.
    int exponent = kRareExponent;
    while (exponent < 30 && (std::max<qint64>(rows, 1) << (exponent + 1)) <= analysed)
        ++exponent;
    return exponent;
}

qint64 StoreStatements::analysedRows(int table) {
    // Asked first, so that a store without statistics fails no statement.
    auto statistics = prepare(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'"), {});
    if (!statistics || !statistics->next())
        return 0;
    // The first figure of a statistics row is the table's row count when it was made.
    auto stat = prepare(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE tbl = ? LIMIT 1"),
                        {this->table(table).name});
    if (!stat || !stat->next())
        return 0;
    return stat->text(0).section(QLatin1Char(' '), 0, 0).toLongLong();
}

SqliteConnection::Use StoreStatements::select(const RowQuery& query) {
    QVariantList values;
    const QString& columns = m_selects[size_t(query.table)];
    const QString where = whereClause(query, values, true);
    QString sql;
    sql.reserve(columns.size() + where.size() + 64);
    sql += columns;
    sql += where;
    if (query.limit > 0) {
        sql += QLatin1StringView(" ORDER BY ");
        for (const RowQuery::Order& order : query.order) {
            sql += QLatin1StringView("t0.");
            StoreSql::appendQuoted(sql, order.column);
            sql += order.ascending ? QLatin1StringView(" ASC, ") : QLatin1StringView(" DESC, ");
        }
        sql += QLatin1StringView("t0.pk LIMIT ?");
        values.append(query.limit);
    }
    return prepare(sql, values);
}

SqliteConnection::Use StoreStatements::selectColumns(const RowQuery& query, const std::vector<int>& columns) {
    const TableDescription& described = table(query.table);
    QString sql = QStringLiteral("SELECT t0.pk, t0.entity");
    for (const int column : columns) {
        sql += column < 0
                   ? QStringLiteral(", NULL")
                   : QStringLiteral(", t0.") + StoreSql::quoted(described.columns[size_t(column)].name);
    }
    sql += QStringLiteral(" FROM ") + StoreSql::quoted(described.name) + QStringLiteral(" AS t0");
    QVariantList values;
    sql += whereClause(query, values, true);
    if (query.limit > 0) {
        sql += QStringLiteral(" ORDER BY t0.pk LIMIT ?");
        values.append(query.limit);
    }
    return prepare(sql, values);
}

int StoreStatements::selectedColumn(int i) {
    return kFirstValueColumn + i;
}

std::optional<qint64> StoreStatements::count(const RowQuery& query) {
    QVariantList values;
    const QString rows =
        StoreSql::quoted(table(query.table).name) + QStringLiteral(" AS t0") + whereClause(query, values);
    QString sql;
    if (query.limit > 0) {
        // Counting stops at the limit, so "is there one?" reads one row, not all of them.
        sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ") + rows + QStringLiteral(" LIMIT ?)");
        values.append(query.limit);
    } else {
        sql = QStringLiteral("SELECT COUNT(*) FROM ") + rows;
    }
    auto statement = prepare(sql, values);
    if (!statement || !statement->next())
        return std::nullopt;
    return statement->int64(0);
}

std::optional<qint64> StoreStatements::maxKey(int table) {
    auto statement =
        prepare(QStringLiteral("SELECT MAX(pk) FROM ") + StoreSql::quoted(this->table(table).name), {});
    if (!statement || !statement->next())
        return std::nullopt;
    return statement->int64(0);
}

std::optional<bool> StoreStatements::hasRow(int table, qint64 pk) {
    auto statement = prepare(QStringLiteral("SELECT 1 FROM ") + StoreSql::quoted(this->table(table).name) +
                                 QStringLiteral(" WHERE pk = ?") + andNotHidden(table, QString()),
                             {pk});
    if (!statement)
        return std::nullopt;
    const bool found = statement->next();
    if (statement->failed()) {
        m_connection.noteError();
        return std::nullopt;
    }
    return found;
}

void StoreStatements::refreshStatistics(int table, bool afterImport) {
    // Small tables are read whole whatever the plan.
    constexpr qint64 kSmallTable = 1000;
    const QString name = StoreSql::quoted(this->table(table).name);
    const qint64 analysed = analysedRows(table);
    if (analysed > 0 && !afterImport)
        return;
    qint64 rows = 0;
    {
        auto count = prepare(QStringLiteral("SELECT COUNT(*) FROM ") + name, {});
        if (!count || !count->next())
            return;
        rows = count->int64(0);
    }
    if (rows >= kSmallTable && (analysed == 0 || rows > 2 * analysed || 2 * rows < analysed))
        m_connection.execute(QStringLiteral("ANALYZE ") + name);
}

qint64 StoreStatements::rowKey(const SqliteStatement& row) {
    return row.int64(kKeyColumn);
}

const EntityDescription* StoreStatements::rowEntity(const SqliteStatement& row) {
    const QByteArrayView name = row.column(kEntityColumn).utf8();
    if (!m_lastEntity || name != m_lastEntityName) {
        m_lastEntityName = name.toByteArray();
        m_lastEntity = m_model.entity(QString::fromUtf8(m_lastEntityName));
    }
    return m_lastEntity;
}

void StoreStatements::readValues(const SqliteStatement& row, const EntityDescription& entity,
                                 PropertyValues& values) {
    const auto& properties = entity.properties();
    // Clearing even an empty list costs a reallocation; a new object's list is empty.
    if (!values.isEmpty())
        values.clear();
    values.reserve(qsizetype(properties.size()));
    for (const PropertyDescription& property : properties) {
        if (property.isToMany())
            values.emplace_back();
        else
            appendValue(row, property, values);
    }
}

void StoreStatements::appendValue(const SqliteStatement& row, const PropertyDescription& property,
                                  PropertyValues& values) {
    const int column = kFirstValueColumn + property.column;
    const SqliteValue value = row.column(column);
    if (property.type == AttributeType::string && !value.isNull())
        values.emplace_back(repeatedText(value, column));
    else
        ValueCoding::append(value, storedType(property), values);
}

QVariant StoreStatements::readValue(const SqliteStatement& row, const PropertyDescription& property) {
    PropertyValues value;
    appendValue(row, property, value);
    return std::move(value.front());
}

const QString& StoreStatements::repeatedText(const SqliteValue& value, int column) {
    if (size_t(column) >= m_lastTexts.size())
        m_lastTexts.resize(size_t(column) + 1);
    QString& last = m_lastTexts[size_t(column)];
    const QByteArrayView bytes = value.utf8();
    // Plain ASCII compares byte for character; any other text is decoded again. From the
    // end, where texts that differ mostly do (numbered notes, identifiers).
    bool same = last.size() == bytes.size() && !last.isNull();
    for (qsizetype i = bytes.size() - 1; same && i >= 0; --i)
        same = uchar(bytes[i]) < 0x80 && last.at(i).unicode() == uchar(bytes[i]);
    if (!same)
        last = value.text();
    return last;
}

std::optional<qint64> StoreStatements::hideRows(int table) {
    const TableDescription& description = this->table(table);
    const QString hidden = hiddenRows(description);
    // Rows hidden before and still there stay hidden with the others.
    if (!m_connection.useScratchSchema() ||
        !m_connection.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + hidden +
                              QStringLiteral(" (pk INTEGER PRIMARY KEY)")) ||
        !m_connection.execute(QStringLiteral("INSERT OR IGNORE INTO ") + hidden +
                              QStringLiteral(" SELECT pk FROM ") + StoreSql::quoted(description.name)))
        return std::nullopt;
    m_hidden[size_t(table)] = true;
    auto count = prepare(QStringLiteral("SELECT COUNT(*) FROM ") + hidden, {});
    if (!count || !count->next()) {
        m_connection.noteError();
        return std::nullopt;
    }
    return count->int64(0);
}

SqliteConnection::Use StoreStatements::deleteHiddenRows(int table) {
    const TableDescription& description = this->table(table);
    return prepare(QStringLiteral("DELETE FROM ") + StoreSql::quoted(description.name) +
                       QStringLiteral(" WHERE pk IN (SELECT pk FROM ") + hiddenRows(description) +
                       QStringLiteral(") RETURNING ") + rowColumns(description, QString()),
                   {});
}

void StoreStatements::forgetHiddenRows(int table) {
    if (!m_hidden[size_t(table)])
        return;
    m_hidden[size_t(table)] = false;
    // A table left behind only costs its rows until the connection closes.
    m_connection.execute(QStringLiteral("DROP TABLE IF EXISTS ") + hiddenRows(this->table(table)));
}

namespace {
constexpr qsizetype kLargeWrite = 10000;
} // namespace

bool StoreStatements::begin(qsizetype rows) {
    // In KiB: 64 MiB for a large write, SQLite's default of 2 MiB otherwise.
    m_largeCache = rows >= kLargeWrite && m_connection.execute(QStringLiteral("PRAGMA cache_size = -65536"));
    return m_connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

bool StoreStatements::willWriteRows(int table, qsizetype rows) {
    if (rows < kLargeWrite)
        return true;
    const QString& name = this->table(table).name;
    {
        auto count = prepare(QStringLiteral("SELECT COUNT(*) FROM ") + StoreSql::quoted(name), {});
        if (!count || !count->next()) {
            m_connection.noteError();
            return false;
        }
        if (count->int64(0) > rows)
            return true;
    }
    QStringList dropped;
    QStringList definitions;
    {
        // Automatic indexes (of constraints) have no statement and cannot be dropped.
        auto indexes = prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                              "tbl_name = ? AND sql IS NOT NULL"),
                               {name});
        if (!indexes)
            return false;
        while (indexes->next()) {
            dropped.append(indexes->text(0));
            definitions.append(indexes->text(1));
        }
        if (indexes->failed()) {
            m_connection.noteError();
            return false;
        }
    }
    // An index that cannot be dropped is kept up to date as usual: it costs speed only.
    for (qsizetype i = 0; i < dropped.size(); ++i) {
        if (m_connection.execute(QStringLiteral("DROP INDEX ") + StoreSql::quoted(dropped.at(i))))
            m_droppedIndexes.append(definitions.at(i));
    }
    return true;
}

bool StoreStatements::commit() {
    if (!m_droppedIndexes.isEmpty()) {
        // SQLite sorts an index's keys in one block only while its temporary storage may be a
        // file; kept in memory, it allocates every key on its own, and after a large import
        // those land all over the heap: the sort then waits on memory, three times as long.
        // Nothing is written to a file below the transaction's page cache in size.
        const bool sortsInBlocks = m_connection.execute(QStringLiteral("PRAGMA temp_store = FILE"));
        const bool rebuilt =
            std::all_of(m_droppedIndexes.cbegin(), m_droppedIndexes.cend(),
                        [this](const QString& definition) { return m_connection.execute(definition); });
        if (sortsInBlocks)
            m_connection.execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
        if (!rebuilt)
            return false;
    }
    m_droppedIndexes.clear();
    const bool committed = m_connection.execute(QStringLiteral("COMMIT"));
    if (committed)
        endWrite();
    return committed;
}

void StoreStatements::rollback() {
    m_connection.execute(QStringLiteral("ROLLBACK"));
    endWrite();
}

void StoreStatements::endWrite() {
    m_droppedIndexes.clear();
    m_insert = {};
    m_insertEntity = nullptr;
    m_update = {};
    m_updateTable = -1;
    if (std::exchange(m_largeCache, false))
        m_connection.execute(QStringLiteral("PRAGMA cache_size = -2000"));
}

bool StoreStatements::insertRow(const EntityDescription& entity, qint64 pk, const PropertyValues& values) {
    if (m_insertEntity == &entity && m_insert) {
        m_insert->reset();
    } else {
        m_insert = m_connection.prepare(insertSql(entity));
        m_insertEntity = m_insert ? &entity : nullptr;
        if (!m_insert)
            return false;
    }
    m_insert->bindInt64(1, pk);
    m_insert->bindText(2, entity.name());
    int index = 3;
    const auto& properties = entity.properties();
    for (size_t i = 0; i < properties.size(); ++i) {
        if (!properties[i].isToMany())
            ValueCoding::bind(*m_insert, index++, storedType(properties[i]), values[i]);
    }
    if (!m_insert->run()) {
        m_connection.noteError();
        return false;
    }
    return true;
}

const QString& StoreStatements::insertSql(const EntityDescription& entity) {
    QString& sql = m_inserts[&entity];
    if (sql.isEmpty()) {
        QStringList columns{QStringLiteral("pk"), QStringLiteral("entity")};
        for (const PropertyDescription& property : entity.properties()) {
            if (!property.isToMany())
                columns.append(StoreSql::quoted(property.name));
        }
        sql = QStringLiteral("INSERT INTO ") + StoreSql::quoted(table(entity.table()).name) +
              QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
              StoreSql::placeholders(columns.size()) + QLatin1Char(')');
    }
    return sql;
}

bool StoreStatements::updateRow(const EntityDescription& entity, qint64 pk,
                                const std::vector<std::pair<int, QVariant>>& values) {
    const auto& properties = entity.properties();
    bool same = m_update && m_updateTable == entity.table() && m_updateColumns.size() == values.size();
    for (size_t i = 0; same && i < values.size(); ++i)
        same = m_updateColumns[i] == properties[size_t(values[i].first)].column;
    if (same) {
        m_update->reset();
    } else {
        m_updateColumns.clear();
        QStringList assignments;
        for (const auto& [property, value] : values) {
            m_updateColumns.push_back(properties[size_t(property)].column);
            assignments.append(StoreSql::quoted(properties[size_t(property)].name) + QStringLiteral(" = ?"));
        }
        m_update =
            m_connection.prepare(QStringLiteral("UPDATE ") + StoreSql::quoted(table(entity.table()).name) +
                                 QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")) +
                                 QStringLiteral(" WHERE pk = ?"));
        m_updateTable = m_update ? entity.table() : -1;
        if (!m_update)
            return false;
    }
    int index = 1;
    for (const auto& [property, value] : values)
        ValueCoding::bind(*m_update, index++, storedType(properties[size_t(property)]), value);
    m_update->bindInt64(index, pk);
    if (!m_update->run()) {
        m_connection.noteError();
        return false;
    }
    return true;
}

bool StoreStatements::deleteRow(int table, qint64 pk) {
    auto statement =
        m_connection.prepare(QStringLiteral("DELETE FROM ") + StoreSql::quoted(this->table(table).name) +
                             QStringLiteral(" WHERE pk = ?"));
    if (statement)
        statement->bindInt64(1, pk);
    return run(std::move(statement));
}

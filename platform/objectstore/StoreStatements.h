#pragma once

#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/SqliteConnection.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <optional>
#include <utility>
#include <vector>

class EntityDescription;
struct PropertyDescription;
class ObjectModel;
struct TableDescription;

// A query over whole rows of one table, under the alias "t0".
struct RowQuery {
    struct Order {
        QString column;
        bool ascending = true;
    };

    int table = -1;
    // Only rows of these entities; every row of the table when empty or when they are
    // every kind the table holds.
    QStringList kinds;
    // A WHERE fragment (a predicate's) with its bound values.
    QString condition;
    QVariantList values;
    // Rows in this order (ties by primary key) and at most `limit` of them, when limit > 0.
    std::vector<Order> order;
    int limit = 0;
    // The condition picks rows by this to-one key column among `listedKeys` values.
    QString keyColumn;
    qsizetype listedKeys = 0;
};

// Every statement that a context runs on the store's tables, and the decoding of their rows:
// the one place that writes their SQL. Values are always bound; table and column names come
// from the model only.
class StoreStatements {
public:
    StoreStatements(SqliteConnection& connection, const ObjectModel& model);
    StoreStatements(const StoreStatements&) = delete;
    StoreStatements& operator=(const StoreStatements&) = delete;

    // Reading: statements whose rows are stored objects.
    SqliteConnection::Use selectByKey(int table, qint64 pk);
    // The rows of the table with these primary keys, in no particular order.
    SqliteConnection::Use selectByKeys(int table, const QList<qint64>& pks);
    // The rows of `target` (and the entities below it) whose to-one `inverse` holds `ownerKey`.
    SqliteConnection::Use selectMembers(const EntityDescription& target, int inverse, qint64 ownerKey);
    // The same for several owners at once, in no particular order.
    SqliteConnection::Use selectMembers(const EntityDescription& target, int inverse,
                                        const QList<qint64>& ownerKeys);
    // A row when any row of the table holds a key in `inverse`, which its index answers at once.
    SqliteConnection::Use anyMember(const EntityDescription& target, int inverse);
    // The keys among `ownerKeys` that at least one such row holds, one row each.
    SqliteConnection::Use ownersWithMembers(const EntityDescription& target, int inverse,
                                            const QList<qint64>& ownerKeys);
    SqliteConnection::Use select(const RowQuery& query);
    // The key, the entity and only the given columns of the rows (by index among the table's;
    // NULL for -1), for reading a few values of many rows: what `selectedColumn` numbers.
    SqliteConnection::Use selectColumns(const RowQuery& query, const std::vector<int>& columns);
    // The statement's column of the i-th column asked of `selectColumns`.
    static int selectedColumn(int i);
    // Whether `selectColumns` reads the whole table for the query's list of keys.
    bool readsWhole(const RowQuery& query);
    // The primary keys of the rows of the table (alias t0) that the condition picks, hidden
    // rows included, in no particular order: what a condition's sub-query on it would list.
    SqliteConnection::Use selectKeys(int table, const QString& condition, const QVariantList& values);
    std::optional<qint64> count(const RowQuery& query);
    std::optional<qint64> maxKey(int table);
    std::optional<bool> hasRow(int table, qint64 pk);

    // Makes the planner's statistics of a table that is not small when it has none or,
    // after a large import (`afterImport`), when it has doubled or halved since they were
    // made. Without them SQLite prefers any equality (an entity, a to-one key) to a range
    // of dates, and reads most of a large table for a month. Their proportions hold while
    // a table grows slowly. A failure costs speed only.
    void refreshStatistics(int table, bool afterImport);

    static qint64 rowKey(const SqliteStatement& row);
    // The row's entity; null for one the model does not know.
    const EntityDescription* rowEntity(const SqliteStatement& row);
    // Every stored property of the entity by property index, in place of what `values`
    // held; to-many slots are NULL.
    void readValues(const SqliteStatement& row, const EntityDescription& entity, PropertyValues& values);
    // One stored property (not a to-many) of the row.
    QVariant readValue(const SqliteStatement& row, const PropertyDescription& property);

    // Rows deleted all at once without being read into objects. `hideRows` notes every row
    // the table holds now (outside a transaction) and answers how many; every reading
    // statement above leaves them out from then on, also `hasRow`. `deleteHiddenRows`
    // deletes them inside the save's transaction, answering each with its key, its kind and
    // its stored values like a row of `select`; `forgetHiddenRows` ends the hiding once that
    // save has committed.
    std::optional<qint64> hideRows(int table);
    bool hasHiddenRows(int table) const { return m_hidden[size_t(table)]; }
    SqliteConnection::Use deleteHiddenRows(int table);
    void forgetHiddenRows(int table);

    // Writing, inside one transaction.
    // A transaction that writes `rows` rows; a large one gets a larger page cache for its
    // time, so that its index pages are not written out and read back midway.
    bool begin(qsizetype rows = 0);
    // Announces that the transaction writes `rows` rows of the table (inserted, updated or
    // deleted). When that is many and at least as many as the table holds, its indexes are
    // dropped and built again from the rows at commit: sorting once is far cheaper than
    // keeping every index in step row by row. A rollback brings them back as they were.
    bool willWriteRows(int table, qsizetype rows);
    // Builds the indexes dropped for the transaction again before it commits.
    bool commit();
    void rollback();
    // Every stored property of the entity, by property index.
    bool insertRow(const EntityDescription& entity, qint64 pk, const PropertyValues& values);
    // The given stored properties, by property index.
    bool updateRow(const EntityDescription& entity, qint64 pk,
                   const std::vector<std::pair<int, QVariant>>& values);
    bool deleteRow(int table, qint64 pk);

    QString lastError() const { return m_connection.lastError(); }

private:
    // With `mayScan`, a condition whose listed keys cover most of the table reads it whole
    // (" NOT INDEXED WHERE ..."): SQLite cannot tell a list's length, and would search the
    // key's index for each key and read the rows it finds out of order.
    QString whereClause(const RowQuery& query, QVariantList& values, bool mayScan = false);
    // Whether the query asks for some of the table's kinds only, not all of them.
    bool someKinds(const RowQuery& query) const;
    // Whether the query's listed keys pick at least half of the table's rows, by the average
    // rows per key of the key's index in the planner's statistics.
    bool coversMostRows(const RowQuery& query);
    // " INDEXED BY ... WHERE ...": the rows of `target` (alias t0) whose to-one `inverse`
    // matches `match`, through the column's index; the entity names it binds go after
    // `values`, which holds what `match` binds.
    QString membersWhere(const EntityDescription& target, int inverse, const QString& match,
                         QVariantList& values);
    // The planner's statistics give every kind of a table the average kind's share of its
    // rows, so that it reads a whole table of records by date for a few absences among
    // them. Kinds that hold few of a large table's rows get their share (2^-exponent) as
    // a hint; nothing for the others.
    std::optional<int> rareKindsExponent(int table, const QStringList& kinds);
    // The table's row count when its statistics were made; 0 without statistics.
    qint64 analysedRows(int table);

    const TableDescription& table(int index) const;
    // "<alias>pk NOT IN (<the hidden rows>)" for a table with hidden rows, else empty.
    QString notHidden(int table, const QString& alias) const;
    // " WHERE <condition>" or " AND <condition>", after the hidden rows of the table.
    QString andNotHidden(int table, const QString& alias) const;
    SqliteConnection::Use prepare(const QString& sql, const QVariantList& values);
    const QString& insertSql(const EntityDescription& entity);
    // Gives back what the transaction held.
    void endWrite();
    // One stored property (not a to-many) of the row, made at the end of `values`.
    void appendValue(const SqliteStatement& row, const PropertyDescription& property, PropertyValues& values);
    const QString& repeatedText(const SqliteValue& value, int column);
    bool run(SqliteConnection::Use statement);

    SqliteConnection& m_connection;
    const ObjectModel& m_model;
    // "SELECT <every column> FROM <table> AS t0" by table.
    std::vector<QString> m_selects;
    QHash<const EntityDescription*, QString> m_inserts;
    // The insert statement of the last entity inserted, kept for the rest of the
    // transaction: a large save inserts many rows of one entity in a row.
    SqliteConnection::Use m_insert;
    const EntityDescription* m_insertEntity = nullptr;
    // The update statement of the last row updated, kept for the rest of the transaction
    // with the table and the columns it sets: a save mostly changes the same keys of many
    // rows of one table.
    SqliteConnection::Use m_update;
    int m_updateTable = -1;
    std::vector<int> m_updateColumns;
    // The last text read from each column, handed out again while rows repeat it (a member,
    // a kind, a state), so that such rows share one string.
    std::vector<QString> m_lastTexts;
    bool m_largeCache = false;
    // By table: whether `hideRows` noted its rows.
    std::vector<bool> m_hidden;
    // The CREATE INDEX statements of the indexes dropped for this transaction.
    QStringList m_droppedIndexes;
    const EntityDescription* m_lastEntity = nullptr;
    QByteArray m_lastEntityName;
};

namespace StoreSql {

// A table or column name from the model, quoted.
QString quoted(const QString& name);
// The same, appended to a statement's text that is being built.
void appendQuoted(QString& sql, const QString& name);
// "?, ?, ..."
QString placeholders(qsizetype count);
// "<alias>.entity IN (?, ...)", for as many entity names.
QString kindFilter(const QString& alias, qsizetype count);
// The name of the table's index on the columns.
QString indexName(const QString& table, const QStringList& columns);
// "INDEXED BY <the index on the to-one key column>": the members of one object are found
// through it. The planner's statistics count the rows whose key is empty (every task
// without a parent), so that it would read the whole table for each owner instead.
QString byKeyIndex(const QString& table, const QString& column);

} // namespace StoreSql

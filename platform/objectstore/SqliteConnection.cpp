#include "platform/objectstore/SqliteConnection.h"

#include "platform/objectstore/TextFolding.h"

#include <QtCore/QFile>

#include <sqlite3.h>

namespace {

// velt_fold(text, options): the folded form that case- and diacritic-insensitive
// predicates compare, the same function as the in-memory evaluation uses.
void foldFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    const int options = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const QByteArray folded = TextFolding::fold(QString::fromUtf8(data, size), options).toUtf8();
    sqlite3_result_text(context, folded.isEmpty() ? "" : folded.constData(), folded.size(), SQLITE_TRANSIENT);
}

} // namespace

SqliteConnection::Use::Use(SqliteConnection* owner, sqlite3_stmt* statement, bool cached)
    : m_owner(owner), m_statement(statement), m_cached(cached) {}

SqliteConnection::Use::Use(Use&& other) noexcept
    : m_owner(other.m_owner), m_statement(other.m_statement), m_cached(other.m_cached) {
    other.m_owner = nullptr;
    other.m_statement = SqliteStatement(nullptr);
}

SqliteConnection::Use& SqliteConnection::Use::operator=(Use&& other) noexcept {
    if (this != &other) {
        release();
        m_owner = other.m_owner;
        m_statement = other.m_statement;
        m_cached = other.m_cached;
        other.m_owner = nullptr;
        other.m_statement = SqliteStatement(nullptr);
    }
    return *this;
}

SqliteConnection::Use::~Use() {
    release();
}

void SqliteConnection::Use::release() {
    sqlite3_stmt* statement = m_statement.handle();
    if (!statement)
        return;
    m_statement.reset();
    if (m_cached)
        m_owner->giveBack(statement);
    else
        sqlite3_finalize(statement);
    m_statement = SqliteStatement(nullptr);
}

SqliteConnection::SqliteConnection() = default;

SqliteConnection::~SqliteConnection() {
    close();
}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_cache = std::move(other.m_cache);
        m_inUse = std::move(other.m_inUse);
        m_lastError = std::move(other.m_lastError);
        m_lastErrorCode = other.m_lastErrorCode;
    }
    return *this;
}

bool SqliteConnection::open(const QString& path, bool create) {
    close();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        m_lastError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("cannot open ") + path;
        m_lastErrorCode = m_db ? sqlite3_errcode(m_db) & 0xff : SQLITE_CANTOPEN;
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    // The temporary tables of a statement (a limited fetch's sort, a bound list) stay in
    // memory: set up in a temporary file's pager, each costs more than the fetch itself.
    sqlite3_exec(m_db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    // Statistics from a sample of each index plan as well as those of every row, which cost
    // a tenth of an import of 100,000 records to gather.
    sqlite3_exec(m_db, "PRAGMA analysis_limit=1000", nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "velt_fold", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               foldFunction, nullptr, nullptr, nullptr);
    return true;
}

bool SqliteConnection::useWriteAheadLog() {
    // A save is a user's work: FULL syncs the log at every commit, so that a power loss
    // keeps every save that was reported done.
    return execute(QStringLiteral("PRAGMA journal_mode=WAL")) &&
           execute(QStringLiteral("PRAGMA synchronous=FULL"));
}

bool SqliteConnection::isReadOnly() const {
    return sqlite3_db_readonly(m_db, "main") == 1;
}

void SqliteConnection::close() {
    if (!m_db)
        return;
    for (sqlite3_stmt* statement : std::as_const(m_cache))
        sqlite3_finalize(statement);
    m_cache.clear();
    m_inUse.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SqliteConnection::useScratchSchema() {
    if (sqlite3_db_filename(m_db, scratchSchema().toLatin1().constData()))
        return true;
    return execute(QStringLiteral("ATTACH DATABASE ':memory:' AS ") + scratchSchema());
}

bool SqliteConnection::execute(const QString& sql) {
    char* message = nullptr;
    if (const int result = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
        result != SQLITE_OK) {
        m_lastError = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        m_lastErrorCode = result & 0xff;
        sqlite3_free(message);
        return false;
    }
    return true;
}

SqliteConnection::Use SqliteConnection::prepare(const QString& sql) {
    const auto found = m_cache.constFind(sql);
    if (found != m_cache.constEnd() && !m_inUse.contains(*found)) {
        m_inUse.insert(*found);
        return Use(this, *found, true);
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, utf8.constData(), utf8.size(), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
        noteError();
        return Use();
    }
    if (found != m_cache.constEnd())
        return Use(this, statement, false);
    m_cache.insert(sql, statement);
    m_inUse.insert(statement);
    return Use(this, statement, true);
}

bool SqliteConnection::copyTo(const QString& destination) {
    QFile::remove(destination);
    sqlite3* target = nullptr;
    if (sqlite3_open_v2(destination.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(target));
        sqlite3_close(target);
        return false;
    }
    sqlite3_backup* copy = sqlite3_backup_init(target, "main", m_db, "main");
    bool ok = copy != nullptr;
    if (copy) {
        ok = sqlite3_backup_step(copy, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(copy) == SQLITE_OK && ok;
    }
    // The copy stands alone: no write-ahead log beside it.
    ok = ok && sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        m_lastError = QString::fromUtf8(sqlite3_errmsg(target));
    sqlite3_close(target);
    if (!ok)
        QFile::remove(destination);
    return ok;
}

void SqliteConnection::giveBack(sqlite3_stmt* statement) {
    m_inUse.remove(statement);
}

void SqliteConnection::noteError() {
    m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
    m_lastErrorCode = sqlite3_errcode(m_db) & 0xff;
}

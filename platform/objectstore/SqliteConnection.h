#pragma once

#include "platform/objectstore/SqliteStatement.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>

struct sqlite3;

// One SQLite connection with its own cache of prepared statements. A connection is used
// by one thread at a time (each object context owns one).
class SqliteConnection {
public:
    // A statement taken from the cache for one use: reset and unbound when the use ends.
    class Use {
    public:
        Use() = default;
        Use(SqliteConnection* owner, sqlite3_stmt* statement, bool cached);
        Use(Use&& other) noexcept;
        Use& operator=(Use&& other) noexcept;
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        explicit operator bool() const { return m_statement.handle() != nullptr; }
        SqliteStatement* operator->() { return &m_statement; }
        SqliteStatement& operator*() { return m_statement; }

    private:
        void release();
        SqliteConnection* m_owner = nullptr;
        SqliteStatement m_statement{nullptr};
        bool m_cached = false;
    };

    SqliteConnection();
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    // Takes over the other's database and statements; none of them may be in use.
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;

    // Opens (creating when allowed) the file with a busy timeout and the text-folding
    // function that predicates use. Nothing is written to the file yet.
    bool open(const QString& path, bool create = true);
    // An in-memory schema of the connection for its own working tables. Unlike TEMP tables,
    // they leave the temporary storage free to be switched inside a transaction.
    static QString scratchSchema() { return QStringLiteral("scratch"); }
    // Attaches the scratch schema unless it is; outside a transaction only. Not at every open:
    // that made the start slower.
    bool useScratchSchema();
    // Switches the file to write-ahead logging, each commit synced to disk.
    bool useWriteAheadLog();
    // Whether the file could only be opened for reading.
    bool isReadOnly() const;
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs statements that carry no values (schema, pragmas, transactions).
    bool execute(const QString& sql);
    // The cached statement for `sql`; one that is already in use is prepared afresh.
    Use prepare(const QString& sql);
    // A single-file copy of the database (no write-ahead log beside it), written through
    // the backup API; the file is replaced.
    bool copyTo(const QString& destination);

    QString lastError() const { return m_lastError; }
    // The SQLite result code of the last error (SQLITE_CANTOPEN, SQLITE_CORRUPT, ...).
    int lastErrorCode() const { return m_lastErrorCode; }
    void noteError();

private:
    void giveBack(sqlite3_stmt* statement);

    sqlite3* m_db = nullptr;
    // The prepared statement of each text, and those of them handed out now: giving one
    // back must not hash its text again.
    QHash<QString, sqlite3_stmt*> m_cache;
    QSet<sqlite3_stmt*> m_inUse;
    QString m_lastError;
    int m_lastErrorCode = 0;
};

#include "server/src/storage/sqlite_db.hpp"

#include <sqlite3.h>

#include <cerrno>

#include "common/files.hpp"

namespace uk::server {

namespace {

// The failures an operator can act on, in Russian; SQLite's own text for the rest.
std::string reasonOf(sqlite3* db, int rc) {
    if (!db) return "не хватает памяти";
    // The system's error of the last failed file operation: meaningful only with a file failure.
    const int err = sqlite3_system_errno(db);
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return systemReason(ENOSPC);
    case SQLITE_READONLY:
        return err ? systemReason(err) : "база открыта только для чтения";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return systemReason(err ? err : EACCES);
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        if (err) return systemReason(err);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "база занята другой программой";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "файл базы повреждён или это не база SQLite";
    case SQLITE_NOMEM:
        return "не хватает памяти";
    }
    return sqlite3_errmsg(db);
}

[[noreturn]] void raise(sqlite3* db, const char* what) {
    throw DbError(std::string(what) + ": " + reasonOf(db, db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM));
}

}  // namespace

SqliteStatement::~SqliteStatement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) raise(sqlite3_db_handle(stmt_), "ошибка SQLite");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT copies: the journal text may be large, but the statement outlives the view.
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        raise(sqlite3_db_handle(stmt_), "ошибка SQLite");
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    raise(sqlite3_db_handle(stmt_), "ошибка SQLite");
}

void SqliteStatement::run() {
    while (step()) {
    }
}

int SqliteStatement::changes() const { return sqlite3_changes(sqlite3_db_handle(stmt_)); }

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string SqliteStatement::text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::unique_ptr<SqliteDb> SqliteDb::Open(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    // Each connection is used by one thread at a time (the pool sees to it), so no mutex inside.
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    std::unique_ptr<SqliteDb> db(new SqliteDb(raw));
    if (rc != SQLITE_OK) raise(raw, "не удалось открыть базу");
    sqlite3_busy_timeout(raw, 10000);
    db->exec("PRAGMA journal_mode=WAL");
    db->exec("PRAGMA synchronous=FULL");
    return db;
}

SqliteDb::~SqliteDb() {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void SqliteDb::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) raise(db_, "ошибка SQLite");
}

SqliteStatement SqliteDb::prepare(const char* sql) {
    auto& stmt = cache_[sql];
    if (!stmt && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        cache_.erase(sql);
        raise(db_, "ошибка SQLite");
    }
    return SqliteStatement(stmt);
}

SqliteWrite::SqliteWrite(SqliteDb& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

SqliteWrite::~SqliteWrite() {
    if (done_) return;
    try {
        db_.exec("ROLLBACK");
    } catch (const DbError&) {
        // The transaction is already gone (SQLite rolls back by itself on some errors).
    }
}

void SqliteWrite::commit() {
    db_.exec("COMMIT");
    done_ = true;
}

}  // namespace uk::server

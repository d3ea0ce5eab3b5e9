#pragma once
// A thin RAII layer over the SQLite C interface: one connection with its prepared statements.
// Failures throw DbError; the storage turns them into error values at its edge.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace uk::server {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~SqliteStatement();  // resets it for the next use
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, std::string_view text);
    // True while there is a row to read.
    bool step();
    // Runs a statement that gives no rows.
    void run();
    // Rows changed by the last run.
    int changes() const;

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* stmt_;
};

class SqliteDb {
public:
    // WAL with a full sync at every commit: an answered write survives a crash of the process or
    // of the machine.
    static std::unique_ptr<SqliteDb> Open(const std::filesystem::path& file);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    void exec(const char* sql);
    // Prepared once per connection and kept.
    SqliteStatement prepare(const char* sql);

private:
    explicit SqliteDb(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    std::map<std::string_view, sqlite3_stmt*> cache_;
};

// BEGIN IMMEDIATE … COMMIT, rolled back when left by an exception.
class SqliteWrite {
public:
    explicit SqliteWrite(SqliteDb& db);
    ~SqliteWrite();
    void commit();

private:
    SqliteDb& db_;
    bool done_ = false;
};

}  // namespace uk::server

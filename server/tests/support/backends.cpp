/*
 * Opens the SQLite or PostgreSQL store for tests and lets them read its database directly.
 * newStore picks a location (a "store" subfolder of the given folder, or a fresh PostgreSQL
 * database) and opens it through the same helper that reopen uses, so both turn an open failure
 * into an exception. rawQuery goes around the Storage interface. For PostgreSQL it opens a
 * connection of its own; for SQLite it opens the urokodel.sqlite file inside the store folder
 * read-only. Either way every value comes back as text.
 */
#include "server/tests/support/backends.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <pqxx/pqxx>
#include <stdexcept>

#include "server/src/storage/postgres_storage.hpp"
#include "server/src/storage/sqlite_storage.hpp"
#include "server/tests/support/postgres.hpp"

namespace uk::server::test {

std::string nameOf(Backend backend) { return backend == Backend::Sqlite ? "SQLite" : "PostgreSQL"; }

namespace {

// Throws std::runtime_error carrying the store's own error text, so a failed open stops the test
// at set-up with that message; on success the caller owns the returned storage.
std::unique_ptr<Storage> open(Backend backend, const std::string& location, std::size_t connections) {
    auto opened = backend == Backend::Sqlite ? openSqliteStorage(location, connections)
                                             : openPostgresStorage(location, connections);
    if (!opened) throw std::runtime_error(opened.error().text);
    return std::move(opened).value();
}

}  // namespace

TestStore newStore(Backend backend, const TempFolder& folder, std::size_t connections) {
    // The SQLite location is a folder that the store fills. The PostgreSQL location is a database
    // address, and each call makes a new database.
    const auto location =
        backend == Backend::Sqlite ? (folder.path() / "store").string() : freshPostgresDatabase();
    return TestStore{backend, location, open(backend, location, connections)};
}

std::unique_ptr<Storage> reopen(const TestStore& store, std::size_t connections) {
    return open(store.backend, store.location, connections);
}

std::vector<std::vector<std::string>> rawQuery(const TestStore& store, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    if (store.backend == Backend::Postgres) {
        pqxx::connection c(store.location);
        // nontransaction runs the statement without wrapping it in a transaction, so each
        // statement stands on its own.
        for (const auto& row : pqxx::nontransaction(c).exec(sql)) {
            auto& out = rows.emplace_back();
            for (const auto& field : row) out.emplace_back(field.is_null() ? "" : field.c_str());
        }
        return rows;
    }
    sqlite3* db = nullptr;
    const auto file = std::filesystem::path(store.location) / "urokodel.sqlite";
    // Read-only, so a query cannot change what the tests inspect. The handle is closed even on
    // failure because sqlite3_open_v2 may still hand one back.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        const std::string error = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(error + " in " + sql);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto& out = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // sqlite3_column_text gives null for an SQL NULL, which becomes an empty string, the
            // same as the PostgreSQL branch.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            out.emplace_back(text ? text : "");
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

}  // namespace uk::server::test

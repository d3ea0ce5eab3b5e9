#include "server/src/storage/open_storage.hpp"

#include "server/src/storage/postgres_storage.hpp"
#include "server/src/storage/sqlite_storage.hpp"

namespace uk::server {

Result<std::unique_ptr<Storage>> openStorage(const ServerConfig& config) {
    // One connection per worker: a worker never waits for another's connection.
    if (!config.db.empty()) return openPostgresStorage(config.db, config.workers);
    return openSqliteStorage(config.data, config.workers);
}

std::string storageName(const ServerConfig& config) {
    if (!config.db.empty()) return "PostgreSQL";
    return "SQLite в " + config.data.string();
}

}  // namespace uk::server

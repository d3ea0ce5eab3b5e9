#pragma once
#include <memory>

#include "common/result.hpp"
#include "server/src/config.hpp"
#include "server/src/storage/storage.hpp"

namespace uk::server {

// PostgreSQL when the settings name it, else SQLite in the data folder.
Result<std::unique_ptr<Storage>> openStorage(const ServerConfig& config);

// For the start-up line; never the database address (it may hold a password).
std::string storageName(const ServerConfig& config);

}  // namespace uk::server

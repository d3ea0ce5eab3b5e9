#pragma once
// The embedded store: one SQLite file in the data folder.
#include <filesystem>
#include <memory>

#include "common/result.hpp"
#include "server/src/storage/storage.hpp"

namespace uk::server {

// Creates the folder and the tables when missing. `connections`: how many requests read at once.
Result<std::unique_ptr<Storage>> openSqliteStorage(const std::filesystem::path& folder, std::size_t connections);

}  // namespace uk::server

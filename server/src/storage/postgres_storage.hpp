#pragma once
// The store for more than one machine: several stateless server processes over one PostgreSQL.
#include <memory>
#include <string>

#include "common/result.hpp"
#include "server/src/storage/storage.hpp"

namespace uk::server {

// `url`: a libpq connection address (postgresql://…). Creates the tables when missing.
Result<std::unique_ptr<Storage>> openPostgresStorage(const std::string& url, std::size_t connections);

}  // namespace uk::server

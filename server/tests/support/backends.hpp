#pragma once
// Both stores, for the suites that must pass on each.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/testing/temp_folder.hpp"
#include "server/src/storage/storage.hpp"

namespace uk::server::test {

using uk::test::TempFolder;

enum class Backend { Sqlite, Postgres };

std::string nameOf(Backend backend);
// For the names GoogleTest gives parameterised cases.
inline void PrintTo(Backend backend, std::ostream* out) { *out << nameOf(backend); }

// A new, empty store; the SQLite one lives in `folder`. Opening again with the same `folder`
// (SQLite) or `url` (PostgreSQL) gives the same data.
struct TestStore {
    Backend backend;
    std::string location;  // the folder or the database address
    std::unique_ptr<Storage> storage;
};
TestStore newStore(Backend backend, const TempFolder& folder, std::size_t connections = 4);
std::unique_ptr<Storage> reopen(const TestStore& store, std::size_t connections = 4);

// The rows of a query straight on the store's database, every value as text (NULL as ""): for
// looking at what it really holds.
std::vector<std::vector<std::string>> rawQuery(const TestStore& store, const std::string& sql);

}  // namespace uk::server::test

#include "server/tests/support/backends.hpp"

#include <stdexcept>

#include "server/src/storage/postgres_storage.hpp"
#include "server/src/storage/sqlite_storage.hpp"
#include "server/tests/support/postgres.hpp"

namespace uk::server::test {

std::string nameOf(Backend backend) { return backend == Backend::Sqlite ? "SQLite" : "PostgreSQL"; }

namespace {

std::unique_ptr<Storage> open(Backend backend, const std::string& location, std::size_t connections) {
    auto opened = backend == Backend::Sqlite ? openSqliteStorage(location, connections)
                                             : openPostgresStorage(location, connections);
    if (!opened) throw std::runtime_error(opened.error().text);
    return std::move(opened).value();
}

}  // namespace

TestStore newStore(Backend backend, const TempFolder& folder, std::size_t connections) {
    const auto location =
        backend == Backend::Sqlite ? (folder.path() / "store").string() : freshPostgresDatabase();
    return TestStore{backend, location, open(backend, location, connections)};
}

std::unique_ptr<Storage> reopen(const TestStore& store, std::size_t connections) {
    return open(store.backend, store.location, connections);
}

}  // namespace uk::server::test

/*
 * Finds a PostgreSQL cluster for the tests and makes a new database in it for each caller. The
 * cluster address is read once and cached. It comes from the folder named by UROKODEL_TEST_PG_DIR
 * when that is set, and otherwise from a cluster this process starts in a temporary folder and
 * stops at exit.
 */
#include "server/tests/support/postgres.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <pqxx/pqxx>
#include <stdexcept>

#include "common/testing/temp_folder.hpp"

namespace uk::server::test {

using uk::test::TempFolder;

namespace {

std::string readUrl(const std::filesystem::path& folder) {
    std::ifstream in(folder / "url");
    std::string url;
    std::getline(in, url);
    // A missing or unreadable file also leaves the text empty, so both cases throw.
    if (url.empty())
        throw std::runtime_error("the PostgreSQL test cluster is not running: no address in " + (folder / "url").string() +
                                 " (see the output of the test server_pg_cluster_start)");
    return url;
}

// A cluster of this process's own, for a suite started by hand.
class OwnCluster {
public:
    OwnCluster() {
        const auto command = std::string("bash ") + UROKODEL_PG_CLUSTER_SCRIPT + " start " + (folder_.path() / "pg").string();
        if (std::system(command.c_str()) != 0) throw std::runtime_error("could not start PostgreSQL: " + command);
        url_ = readUrl(folder_.path() / "pg");
    }
    ~OwnCluster() {
        const auto command = std::string("bash ") + UROKODEL_PG_CLUSTER_SCRIPT + " stop " + (folder_.path() / "pg").string();
        (void)std::system(command.c_str());
    }
    const std::string& url() const { return url_; }

private:
    TempFolder folder_;
    std::string url_;
};

std::string clusterUrl() {
    static std::mutex mutex;
    static std::string url;
    std::lock_guard lock(mutex);
    if (url.empty()) {
        if (const char* folder = std::getenv("UROKODEL_TEST_PG_DIR")) {
            url = readUrl(folder);
        } else {
            // Static, so the cluster starts only on the first call without the variable, and its
            // destructor runs the stop command at process exit.
            static OwnCluster own;
            url = own.url();
        }
    }
    return url;
}

}  // namespace

std::string freshPostgresDatabase() {
    const auto base = clusterUrl();
    if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
    // A letter followed by two random 32-bit numbers in decimal makes a name that needs no quoting
    // as an identifier.
    const auto name = "t" + std::to_string(randombytes_random()) + std::to_string(randombytes_random());
    pqxx::connection admin(base);
    // CREATE DATABASE cannot run inside a transaction block, hence the nontransaction; the
    // returned address is the base one with the text after its last slash replaced by the new
    // name.
    pqxx::nontransaction(admin).exec("CREATE DATABASE " + name + " TEMPLATE template0");
    return base.substr(0, base.rfind('/') + 1) + name;
}

}  // namespace uk::server::test

#pragma once
// PostgreSQL for the tests. Under ctest the cluster is the one the fixture test started (its folder
// in UROKODEL_TEST_PG_DIR); a suite run by hand starts its own with tools/pg-test-cluster.sh and
// stops it at exit. When there is no cluster the test fails: nothing is skipped.
#include <string>

namespace uk::server::test {

// The address of a new, empty database in the test cluster.
std::string freshPostgresDatabase();

}  // namespace uk::server::test

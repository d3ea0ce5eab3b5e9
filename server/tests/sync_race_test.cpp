// Many devices of one account racing to upload over the same revision, through real sockets.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

#include "server/tests/support/fakes.hpp"
#include "server/tests/support/live_server.hpp"

namespace uk::server::test {
namespace {

class SyncRace : public ::testing::TestWithParam<Backend> {};

TEST_P(SyncRace, ExactlyOneUploadWinsEachRoundAndNoRevisionIsLost) {
    constexpr int kDevices = 8;
    constexpr int kRounds = 12;
    LiveServer server(GetParam());
    const auto key = newCredential();
    std::vector<std::string> journals(kDevices);
    for (auto& journal : journals) journal = sealedBlob(4000);

    // statuses[round][device], and the revision each saw
    std::vector<std::vector<int>> statuses(kRounds, std::vector<int>(kDevices));
    std::vector<std::vector<std::int64_t>> revs(kRounds, std::vector<std::int64_t>(kDevices));
    // Each round passes the barrier twice: first so all devices send together, then so none starts
    // the next round before every answer of this one is recorded.
    std::barrier sync(kDevices);
    std::vector<std::jthread> devices;
    for (int d = 0; d < kDevices; ++d)
        devices.emplace_back([&, d] {
            auto client = server.client();
            for (int round = 0; round < kRounds; ++round) {
                sync.arrive_and_wait();
                // Every device bases on `round`, so the test expects exactly one to move the
                // revision from round to round + 1 and the others to get 409.
                const auto answer = client.sendJson("PUT", "/v1/sync", {{"baseRev", round}, {"data", journals[d]}}, key);
                statuses[round][d] = answer.status;
                // A missing rev reads as -1, which fails the check below.
                revs[round][d] = answer.json().value("rev", -1);
                sync.arrive_and_wait();
            }
        });
    // Destroying the jthreads joins them, so the tables are complete before they are read.
    devices.clear();

    int lastWinner = -1;
    for (int round = 0; round < kRounds; ++round) {
        int winners = 0;
        for (int d = 0; d < kDevices; ++d) {
            const bool won = statuses[round][d] == 200;
            EXPECT_TRUE(won || statuses[round][d] == 409) << "round " << round << ": " << statuses[round][d];
            // Winner and losers alike see round + 1: in round 0, for instance, the winner made
            // revision 1, which each 409 reports as current.
            EXPECT_EQ(revs[round][d], round + 1) << "the new revision, or the current one with the 409";
            if (won) lastWinner = d;
            winners += won;
        }
        EXPECT_EQ(winners, 1) << "round " << round;
    }
    const auto final = server.client().send("GET", "/v1/sync", "", key).json();
    EXPECT_EQ(final["rev"], kRounds);
    ASSERT_GE(lastWinner, 0);
    // The stored data must be the journal of the device that won the last round.
    EXPECT_EQ(final["data"], journals[lastWinner]);
}

INSTANTIATE_TEST_SUITE_P(Backends, SyncRace, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace uk::server::test

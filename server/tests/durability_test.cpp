// The real server process killed in the middle of a stream of uploads loses no revision it had
// acknowledged; a SIGTERM stops it cleanly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <thread>

#include "server/tests/support/fakes.hpp"
#include "server/tests/support/http_client.hpp"
#include "server/tests/support/server_process.hpp"

namespace uk::server::test {
namespace {

class Durability : public ::testing::TestWithParam<Backend> {
protected:
    TempFolder folder;
    TestStore store = newStore(GetParam(), folder);
};

struct Stream {
    std::string key = newCredential();
    std::map<std::int64_t, std::string> sent;  // every revision tried, acknowledged or not
    std::int64_t acknowledged = 0;
};

TEST_P(Durability, AKillMidStreamLosesNoAcknowledgedRevision) {
    store.storage.reset();  // the server process owns the store now
    constexpr int kStreams = 4;
    constexpr int kAcksBeforeKill = 60;
    std::vector<Stream> streams(kStreams);
    {
        ServerProcess server(store);
        std::mutex mutex;
        std::condition_variable progress;
        int acks = 0;
        std::vector<std::jthread> writers;
        for (auto& stream : streams)
            writers.emplace_back([&, port = server.port()] {
                Client client("127.0.0.1", port);
                for (std::int64_t rev = 0;; ++rev) {
                    auto journal = sealedBlob(20000);
                    stream.sent[rev + 1] = journal;
                    const auto answer = client.sendJson("PUT", "/v1/sync", {{"baseRev", rev}, {"data", journal}},
                                                        stream.key);
                    if (answer.status != 200) return;  // the server is gone
                    ASSERT_EQ(answer.json()["rev"], rev + 1);
                    std::lock_guard lock(mutex);
                    stream.acknowledged = rev + 1;
                    ++acks;
                    progress.notify_all();
                }
            });
        std::unique_lock lock(mutex);
        // Every stream must have had an answer: one that started late may not have any yet.
        progress.wait(lock, [&] {
            return acks >= kAcksBeforeKill &&
                   std::all_of(streams.begin(), streams.end(), [](const Stream& s) { return s.acknowledged > 0; });
        });
        lock.unlock();
        server.kill();  // the writers are in the middle of their next uploads
    }

    ServerProcess again(store);
    Client client("127.0.0.1", again.port());
    for (const auto& stream : streams) {
        ASSERT_GT(stream.acknowledged, 0);
        const auto kept = client.send("GET", "/v1/sync", "", stream.key).json();
        const std::int64_t rev = kept["rev"];
        // The upload in flight at the kill may have been stored without its answer: one more.
        EXPECT_GE(rev, stream.acknowledged);
        EXPECT_LE(rev, stream.acknowledged + 1);
        EXPECT_TRUE(kept["data"] == stream.sent.at(rev)) << "revision " << rev << " holds what was sent for it";
        const auto next = client.sendJson("PUT", "/v1/sync", {{"baseRev", rev}, {"data", sealedBlob(100)}}, stream.key);
        EXPECT_EQ(next.json()["rev"], rev + 1) << "the stream goes on from there";
    }
}

TEST_P(Durability, SigtermStopsTheServerCleanly) {
    store.storage.reset();
    ServerProcess server(store);
    Client client("127.0.0.1", server.port());
    ASSERT_EQ(client.sendJson("PUT", "/v1/sync", {{"baseRev", 0}, {"data", sealedBlob(100)}}, newCredential()).status,
              200);
    const int status = server.terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << server.log();
    EXPECT_NE(server.log().find("остановлен"), std::string::npos) << server.log();
}

INSTANTIATE_TEST_SUITE_P(Backends, Durability, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace uk::server::test

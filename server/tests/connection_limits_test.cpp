// What the server takes at once: connections in all and per address, bodies held in memory, and
// bodies that come too slowly. Memory stays bounded with fifty uploads at once.
#include <gtest/gtest.h>

#include <barrier>
#include <fstream>
#include <thread>

#include "server/tests/support/fakes.hpp"
#include "server/tests/support/live_server.hpp"
#include "server/tests/support/server_process.hpp"

namespace uk::server::test {
namespace {

using nlohmann::json;

const char* const kBusy = "сервер журнала сейчас занят — повторите через минуту";

std::string get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n"; }

// The header of an upload of `length` bytes that asks before sending them.
std::string uploadHeader(std::size_t length, const std::string& credential) {
    return "PUT /v1/sync HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + credential +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(length) +
           "\r\nExpect: 100-continue\r\n\r\n";
}

std::string uploadBody(std::size_t sealedBytes) {
    return json{{"baseRev", 0}, {"data", sealedBlob(sealedBytes)}}.dump();
}

TEST(Connections, AreLimitedInAllAndPerAddress) {
    ConnectionLimits limits;
    limits.connections = 4;
    limits.connectionsPerAddress = 2;
    LiveServer server(Backend::Sqlite, {}, "", limits);
    const auto port = server.port();

    // Taken in the order they came: these hold their places while idle.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (const char* source : {"127.0.0.2", "127.0.0.2", "127.0.0.3"})
        held.push_back(std::make_unique<RawConnection>("127.0.0.1", port, source));
    ASSERT_TRUE(held[0]->send(get("/healthz")));
    ASSERT_EQ(held[0]->read().status, 200);

    RawConnection third("127.0.0.1", port, "127.0.0.2");
    ASSERT_TRUE(third.send(get("/healthz")));
    const auto perAddress = third.read();
    EXPECT_EQ(perAddress.status, 503) << "a third connection from one address";
    EXPECT_EQ(perAddress.json(), json({{"error", {{"message", kBusy}, {"code", "busy"}}}}));
    EXPECT_TRUE(third.closedByServer());

    RawConnection fourth("127.0.0.1", port, "127.0.0.4");
    ASSERT_TRUE(fourth.send(get("/healthz")));
    EXPECT_EQ(fourth.read().status, 200) << "the fourth in all";
    RawConnection fifth("127.0.0.1", port, "127.0.0.5");
    ASSERT_TRUE(fifth.send(get("/healthz")));
    EXPECT_EQ(fifth.read().status, 503) << "a fifth in all";

    // A place given up is free again once the server has seen the connection go.
    held[0].reset();
    int status = 0;
    for (int attempt = 0; attempt < 500 && status != 200; ++attempt) {
        RawConnection again("127.0.0.1", port, "127.0.0.2");
        status = again.send(get("/healthz")) ? again.read().status : 0;
    }
    EXPECT_EQ(status, 200);

    std::string log;
    for (const auto& line : server.logLines()) log += line + "\n";
    EXPECT_NE(log.find("- - 503"), std::string::npos) << log;
}

TEST(Connections, BehindAProxyOnlyTheTotalCounts) {
    ConnectionLimits limits;
    limits.connectionsPerAddress = 1;
    LiveServer server(Backend::Sqlite, {}, kClientHeader, limits);
    const auto port = server.port();
    RawConnection one("127.0.0.1", port), two("127.0.0.1", port);
    for (auto* connection : {&one, &two}) {
        ASSERT_TRUE(connection->send(get("/healthz")));
        EXPECT_EQ(connection->read().status, 200) << "every connection comes from the proxy";
    }
}

TEST(Bodies, PastTheBudgetAreRefusedBeforeTheyAreReadAndTheBudgetComesBack) {
    ConnectionLimits limits;
    limits.bodyBytes = 100'000;
    LiveServer server(Backend::Sqlite, {}, kClientHeader, limits);
    const auto port = server.port();
    const auto key = newCredential();
    const auto large = uploadBody(60'000);  // 80,000 characters of sealed text

    RawConnection first("127.0.0.1", port);
    ASSERT_TRUE(first.send(uploadHeader(large.size(), key)));
    ASSERT_EQ(first.read().status, 100);  // its 80 KB are held now, while it sends
    ASSERT_TRUE(first.send(std::string_view(large).substr(0, 1000)));

    auto other = server.client();
    const auto refused = other.sendExpecting("PUT", "/v1/sync", uploadBody(20'000), newCredential());
    EXPECT_EQ(refused.first, 503) << "refused before its body was asked for";
    EXPECT_EQ(refused.answer.errorCode(), "busy");
    EXPECT_EQ(other.sendJson("POST", "/v1/hello", {{"device", "d"}, {"students", 1}}).status, 200)
        << "a small body still fits";
    // Without asking first the body comes anyway: refused all the same, and nothing stored.
    const auto unasked = other.send("PUT", "/v1/sync", uploadBody(20'000), newCredential());
    EXPECT_EQ(unasked.status, 503);
    EXPECT_EQ(unasked.errorCode(), "busy");

    ASSERT_TRUE(first.send(std::string_view(large).substr(1000)));
    EXPECT_EQ(first.read().json(), json({{"rev", 1}}));
    const auto later = other.sendExpecting("PUT", "/v1/sync", uploadBody(20'000), newCredential());
    EXPECT_EQ(later.first, 100) << "the first body's share came back with its answer";
    EXPECT_EQ(later.answer.json(), json({{"rev", 1}}));
}

TEST(Bodies, ThatFallBehindTheLeastRateLoseTheirConnection) {
    ConnectionLimits limits;
    limits.bodyBytesPerSecond = 1 << 20;
    limits.bodyGrace = std::chrono::milliseconds(200);
    LiveServer server(Backend::Sqlite, {}, kClientHeader, limits);
    const auto port = server.port();

    // A thousand bytes of a hundred thousand, then silence far shorter than the idle time.
    RawConnection trickle("127.0.0.1", port);
    const auto header = "PUT /v1/sync HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + newCredential() +
                        "\r\nContent-Length: 100000\r\n\r\n";
    ASSERT_TRUE(trickle.send(header + std::string(1000, ' ')));
    EXPECT_TRUE(trickle.closedByServer());

    auto client = server.client();
    EXPECT_EQ(client.send("PUT", "/v1/sync", uploadBody(3 << 20), newCredential()).json(), json({{"rev", 1}}))
        << "a body that keeps pace";
}

// The server process's resident memory in bytes: now, or the highest it has been.
std::size_t residentBytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;  // in kB
    throw std::runtime_error("no " + field + " for process " + std::to_string(pid));
}

class Memory : public ::testing::TestWithParam<Backend> {};

TEST_P(Memory, StaysWithinItsBoundWithFiftyUploadsAtOnce) {
    constexpr int kUploads = 50;
    constexpr std::size_t kBudget = 48u << 20;  // the least the settings allow
    TempFolder folder;
    auto store = newStore(GetParam(), folder);
    store.storage.reset();
    const auto settings = folder.path() / "server.json";
    std::ofstream(settings) << R"({"limits": {"bodiesMiB": 48, "accountsPerAddressPerHour": 1000,
                                              "connectionsPerAddress": 100}})";
    ServerProcess server(store, {"--config", settings.string()});
    // One body for every upload: the test's own memory stays small.
    const auto body = uploadBody(12u << 20);  // some 16 MiB of sealed text
    {
        Client warm("127.0.0.1", server.port());
        ASSERT_EQ(warm.send("PUT", "/v1/sync", body, newCredential()).status, 200);
    }
    const auto before = residentBytes(server.pid(), "VmRSS");

    std::vector<int> first(kUploads), final(kUploads);
    std::barrier asked(kUploads);
    {
        std::vector<std::jthread> uploads;
        for (int i = 0; i < kUploads; ++i)
            uploads.emplace_back([&, i] {
                RawConnection upload("127.0.0.1", server.port());
                upload.send(uploadHeader(body.size(), newCredential()));
                const auto answer = upload.read();
                first[i] = answer.status;
                asked.arrive_and_wait();  // every upload has its place, or its refusal, before any body goes
                final[i] = first[i] == 100 && upload.send(body) ? upload.read().status : first[i];
            });
    }
    const auto peak = residentBytes(server.pid(), "VmHWM");

    const auto fits = static_cast<int>(kBudget / body.size());
    EXPECT_EQ(std::count(first.begin(), first.end(), 100), fits) << "as many as the budget holds";
    EXPECT_EQ(std::count(first.begin(), first.end(), 503), kUploads - fits) << "the rest are told the server is busy";
    EXPECT_EQ(std::count(final.begin(), final.end(), 200), fits) << "and those taken are stored";
    // Each body taken lives as the request and as the parsed journal, and the store may copy it
    // once more: four times the budget, over what the server held before, is the stated bound.
    EXPECT_LE(peak, before + 4 * kBudget) << "peak " << (peak >> 20) << " MiB, before " << (before >> 20) << " MiB";
}

INSTANTIATE_TEST_SUITE_P(Backends, Memory, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace uk::server::test

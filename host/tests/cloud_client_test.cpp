/*
 * Tests CloudClient at three levels: request checks that fail before any network, exchanges with a
 * real server process on loopback, and a raw socket that answers with an oversized body. The
 * server-backed tests share the AgainstServer fixture, which starts an SQLite-backed server,
 * derives a credential from a fixed sync key and hands it to the client through a callback. The
 * last test goes through bindSyncNatives and the Dispatcher, where nativeCloud replies at once and
 * the real answer comes later through the page callback __cloudDone, which Callbacks records and
 * waits on.
 */
#include "host/core/net/cloud_client.hpp"

#include <gtest/gtest.h>

#include "host/tests/bridge_calls.hpp"

#include <condition_variable>
#include <thread>

#include <boost/asio.hpp>
#include <nlohmann/json.hpp>

#include "common/hash.hpp"
#include "host/core/bridge/native_sync.hpp"
#include "server/tests/support/server_process.hpp"

namespace uk {
namespace {

using nlohmann::json;
namespace asio = boost::asio;

// Each case breaks more than one rule, so the expected message pins down the check order: empty
// base before scheme, scheme before path, path before method; e.g. the first case's path also
// holds ".." and its method is refused elsewhere, yet the empty-base message wins.
TEST(CloudClient, ChecksComeInTheirOrderBeforeAnyNetwork) {
    struct Case {
        const char *base, *method, *path, *error;
    };
    // Dot segments, a space, angle brackets, a fragment or a leading double slash all give the
    // same path message; method names are matched case-sensitively, so lower-case get is refused.
    const Case cases[] = {
        {"", "PATCH", "/v2/..", "сервер журнала не подключён в этой версии"},
        {"http://example.org", "PATCH", "/v2/x", "адрес сервера должен начинаться с https://"},
        {"https://j.example.org", "PATCH", "/v1/../x", "неверный адрес запроса"},
        {"https://j.example.org", "GET", "/v1/a b", "неверный адрес запроса"},
        {"https://j.example.org", "GET", "/v1/sync?h=<x>", "неверный адрес запроса"},
        {"https://j.example.org", "GET", "/v1/sync#x", "неверный адрес запроса"},
        {"https://j.example.org", "GET", "//evil.example/v1/x", "неверный адрес запроса"},
        {"https://j.example.org", "GET", "/v1/x/..", "неверный адрес запроса"},
        {"https://j.example.org", "PATCH", "/v1/sync", "неверный метод"},
        {"https://j.example.org", "get", "/v1/sync", "неверный метод"},
    };
    for (const auto& c : cases) {
        // No credential source is given; none of these calls gets far enough to need one.
        CloudClient client{c.base, {}};
        const auto answer = client.Do(c.method, c.path, "");
        ASSERT_FALSE(answer.ok()) << c.base << " " << c.path;
        EXPECT_EQ(answer.error().text, c.error) << c.base << " " << c.method << " " << c.path;
    }
}

// Plain http passes only when the host is loopback matched whole; a longer name, a lookalike
// number, userinfo, a non-numeric port, an upper-case scheme, another scheme or no scheme all
// fail, and https with no host fails too.
TEST(CloudClient, PlainHttpOnlyToThisComputerItself) {
    for (const char* good : {"https://j.example.org", "http://127.0.0.1", "http://127.0.0.1:8480/", "http://localhost:1",
                             "http://[::1]:8480", "http://localhost/base/"})
        EXPECT_TRUE(isAllowedServerBase(good)) << good;
    for (const char* bad : {"http://127.0.0.1.evil.example", "http://localhost.evil.example", "http://localhostx",
                            "http://127.0.0.10", "http://[::1].evil", "http://127.0.0.1:80x", "http://user@127.0.0.1",
                            "http://127.0.0.1@evil.example", "https://", "ftp://127.0.0.1", "HTTP://127.0.0.1", "127.0.0.1"})
        EXPECT_FALSE(isAllowedServerBase(bad)) << bad;
}

// The credential must be deterministic, differ between keys, hide the key's own text and come out
// as 43 URL-safe Base64 characters without padding; an empty string, text that is not Base64 and a
// Base64 of 31 bytes all yield an empty credential.
TEST(CloudClient, TheCredentialComesOnlyFromASyncKey) {
    const std::string key = encodeBase64(std::string(32, '\x07'));
    const std::string credential = accountCredential(key);
    EXPECT_EQ(credential.size(), 43u);
    EXPECT_EQ(credential.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
    EXPECT_EQ(credential, accountCredential(key));
    EXPECT_NE(credential, accountCredential(encodeBase64(std::string(32, '\x08'))));
    EXPECT_EQ(credential.find(key.substr(0, 10)), std::string::npos);
    for (const std::string& bad : {std::string(), std::string("не ключ"), encodeBase64(std::string(31, 'k'))})
        EXPECT_EQ(accountCredential(bad), "") << bad;
}

// Members are initialised in declaration order, so the folder exists before the store, the server
// runs before its port goes into base, and credential is set before the client's callback can read
// it.
struct AgainstServer : ::testing::Test {
    test::TempFolder tmp;
    server::test::TestStore store = server::test::newStore(server::test::Backend::Sqlite, tmp);
    server::test::ServerProcess server{store};
    // base keeps a trailing slash; the nativeCloudBase check at the end of the last test expects
    // it without one.
    std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    std::string credential = accountCredential(encodeBase64(std::string(32, 'k')));
    CloudClient client{base, [this] { return credential; }};
};

// Do is ok for whatever HTTP status the server sends; only a failed exchange is an error, so 401,
// 409 and other refusals are judged by status and body.
TEST_F(AgainstServer, StatusAndBodyComeBackWhateverTheStatus) {
    auto empty = client.Do("GET", "/v1/sync", "");
    ASSERT_TRUE(empty.ok()) << empty.error().text;
    EXPECT_EQ(empty.value().status, 200);
    EXPECT_EQ(json::parse(empty.value().body)["rev"], 0);

    // The server takes only what looks sealed: a nonce and a box, in Base64.
    const auto upload = [](char fill) { return json{{"baseRev", 0}, {"data", encodeBase64(std::string(80, fill))}}.dump(); };
    // Both uploads claim baseRev 0; once the first has moved the revision, the second is out of
    // date and the server answers 409 with code stale.
    auto put = client.Do("PUT", "/v1/sync", upload('a'));
    ASSERT_TRUE(put.ok());
    EXPECT_EQ(put.value().status, 200) << put.value().body;
    auto stale = client.Do("PUT", "/v1/sync", upload('b'));
    ASSERT_TRUE(stale.ok()) << "a 409 is an answer, not a failure";
    EXPECT_EQ(stale.value().status, 409);
    EXPECT_EQ(json::parse(stale.value().body)["error"]["code"], "stale");

    // Without a credential callback the same request gets 401 from the server.
    const CloudClient anonymous{base, {}};
    auto refused = anonymous.Do("GET", "/v1/sync", "");
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(refused.value().status, 401);

    // The bounds accept any refusal the server picks for an unknown inbox item while ruling out a
    // server-side failure.
    auto claim = client.Do("POST", "/v1/inbox/nothing/claim?device=d-1", "");
    ASSERT_TRUE(claim.ok());
    EXPECT_GE(claim.value().status, 400) << "a POST without a body is still a well-formed request";
    EXPECT_LT(claim.value().status, 500) << claim.value().body;
    auto removed = client.Do("DELETE", "/v1/sync", "");
    ASSERT_TRUE(removed.ok());
    EXPECT_EQ(removed.value().status, 200);
}

TEST_F(AgainstServer, NoAnswerIsTheNetworkMessage) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(server.port());
    // The address is captured before terminate, so the client is aimed at the port the server has
    // just left and gets its fixed no-connection message.
    server.terminate();
    const auto answer = CloudClient{closed, {}}.Do("GET", "/v1/sync", "");
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().text, "нет связи с сервером журнала — проверьте интернет");
}

// A stand-in that answers every connection with a body of the given size.
struct OversizedServer {
    asio::io_context io;
    // Binding to port 0 lets the system choose a free loopback port, which base() reads back.
    asio::ip::tcp::acceptor acceptor{io, {asio::ip::make_address("127.0.0.1"), 0}};
    std::thread thread;
    explicit OversizedServer(std::size_t size) {
        // Serves exactly one connection: reads the request head up to the blank line, announces a
        // Content-Length of size and then writes that many bytes, stopping at the first failed
        // write.
        thread = std::thread([this, size] {
            asio::ip::tcp::socket socket(io);
            acceptor.accept(socket);
            asio::streambuf request;
            asio::read_until(socket, request, "\r\n\r\n");
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
            boost::system::error_code ignored;
            asio::write(socket, asio::buffer(head), ignored);
            const std::string chunk(1 << 20, 'x');
            // The last chunk is cut with min so exactly size bytes go out; e.g. size = 2 MiB + 1
            // gives two full 1 MiB chunks and a final one of 1 byte.
            for (std::size_t sent = 0; sent < size && !ignored; sent += chunk.size())
                asio::write(socket, asio::buffer(chunk.data(), std::min(chunk.size(), size - sent)), ignored);
        });
    }
    // Joining waits for the send loop, which ends once every byte is written or a write fails
    // after the client hangs up.
    ~OversizedServer() { thread.join(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()); }
};

TEST(CloudClient, AnAnswerPastTheCapIsAnErrorNotAShortBody) {
    // One byte past maxCloudAnswer is enough: the client must fail rather than return a body cut
    // at the cap, and its message names the cap.
    OversizedServer big(maxCloudAnswer + 1);
    const auto answer = CloudClient{big.base(), {}}.Do("GET", "/v1/sync", "");
    ASSERT_FALSE(answer.ok()) << "a cut journal must not pass for a whole one";
    EXPECT_NE(answer.error().text.find("64 МиБ"), std::string::npos);
}

// The page's side of nativeCloud: a call returns at once, the answer comes through __cloudDone.
struct Callbacks : PagePort {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<std::string, json>> calls;
    PageCallback callerCallback() override {
        // Each page call is appended under the mutex and notify_all wakes any next() waiting for
        // it.
        return [this](const std::string& name, json args) {
            std::lock_guard lock(mutex);
            calls.emplace_back(name, std::move(args));
            arrived.notify_all();
        };
    }
    // Waits up to 30 seconds for the n-th call, counted from 1, and returns it, or an empty pair
    // if it never came, so a lost answer fails the checks instead of hanging the test.
    std::pair<std::string, json> next(std::size_t n) {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(30), [&] { return calls.size() >= n; });
        return calls.size() >= n ? calls[n - 1] : std::pair<std::string, json>{};
    }
};

TEST_F(AgainstServer, NativeCloudAnswersThroughThePageCallback) {
    // Reads back nothing and reports success on every write, which is all Protector needs here.
    struct NoKeyring : Keyring {
        Result<std::optional<std::string>> read(const std::string&) override { return std::optional<std::string>(); }
        Status write(const std::string&, const std::string&) override { return ok(); }
    } keyring;
    Protector protector(&keyring);
    const Stash stash(tmp / "stash");
    const Secrets secrets(tmp / "secrets", protector);
    Callbacks page;
    Logger log(tmp / "logs");
    Dispatcher bridge(&log);
    // The natives get the fixture's server base; the sync key is stored only afterwards, so the
    // 200 below shows nativeCloud picks up the key when called.
    ASSERT_FALSE(bindSyncNatives(bridge, SyncServices{base, stash, secrets, &page}));
    ASSERT_FALSE(secrets.Set("sync-key", encodeBase64(std::string(32, 'k'))));

    auto call = [&](int id, std::vector<std::string> params) {
        return test::callNow(bridge, "nativeCloud", params, id);
    };
    // Params are the page's request id, method, path and body; the call itself returns null and
    // the HTTP answer arrives as __cloudDone with the request id and an object holding status and
    // body.
    auto reply = call(1, {"7", "GET", "/v1/sync", ""});
    ASSERT_TRUE(reply && reply->ok);
    EXPECT_TRUE(reply->value.is_null()) << "the promise resolves at once";
    auto [name, args] = page.next(1);
    EXPECT_EQ(name, "__cloudDone");
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], "7");
    EXPECT_EQ(args[1]["status"], 200) << args.dump() << " (the stored sync key gave the credential)";
    EXPECT_EQ(json::parse(args[1]["body"].get<std::string>())["rev"], 0);

    // A path refused by CloudClient's checks still makes the call succeed; the refusal arrives
    // through __cloudDone as an error object under the same request id.
    ASSERT_TRUE(call(2, {"8", "GET", "/v1/../etc", ""})->ok);
    EXPECT_EQ(page.next(2).second, json::array({"8", {{"error", "неверный адрес запроса"}}}));

    // The address student links are made of, without a trailing "/".
    auto address = test::callNow(bridge, "nativeCloudBase", {}, 3);
    ASSERT_TRUE(address && address->ok);
    // substr drops the single trailing slash from the fixture's base.
    EXPECT_EQ(address->value, json(base.substr(0, base.size() - 1)));
}

}  // namespace
}  // namespace uk

/*
 * Starts the app server on a loopback port over an embedded fixture tree and checks, through raw
 * HTTP requests, what it answers. The checks cover which host names and methods it serves, the
 * guard headers every answer carries, how paths map to files and content types, folder redirects,
 * refusal of paths that leave the tree, kept connections and shutdown. Each TEST_F gets a fresh
 * server from SetUp on a port chosen by the system, with a sink that collects its warnings. The
 * port tests at the end check that a port is remembered as a text record in a data folder, and
 * that a taken port falls back to another one with a warning.
 */
#include "host/core/bridge/app_server.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/testing/temp_folder.hpp"
#include "host/tests/http_client.hpp"

namespace uk {
// The tree every server here serves; the EmbeddedTree test compares its file list and bytes with
// the folder UK_FIXTURE_DIR on disk.
EmbeddedTree appFixture();  // host/tests/fixtures/app, embedded by embed_tree

namespace {

using test::Answer;
using test::Connection;
using test::request;

// The policy passed to each server start; expectGuardHeaders compares the Content-Security-Policy
// header with it exactly, so the server must send it unchanged.
const std::string csp = "default-src 'self'; connect-src 'self' wss://sync.example.ru";

// Reads a fixture file straight from disk under UK_FIXTURE_DIR; every served body is compared with
// this reference.
std::string fixtureFile(const std::string& path) { return test::get(std::filesystem::path(UK_FIXTURE_DIR) / path); }

// Five headers expected on every answer, whatever its status; what labels the failing case, since
// most callers loop over many cases.
void expectGuardHeaders(const Answer& answer, const std::string& what) {
    EXPECT_EQ(answer["Cache-Control"], "no-store") << what;
    EXPECT_EQ(answer["Content-Security-Policy"], csp) << what;
    EXPECT_EQ(answer["X-Content-Type-Options"], "nosniff") << what;
    EXPECT_EQ(answer["Referrer-Policy"], "no-referrer") << what;
    EXPECT_EQ(answer["Cross-Origin-Resource-Policy"], "same-origin") << what;
}

class AppServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 asks for any free port; each warning the server reports is appended to warnings,
        // so a test can check that none came or exactly which one did.
        auto started = AppServer::Start(appFixture(), csp, 0, [this](const std::string& text) { warnings.push_back(text); });
        // A fatal failure in SetUp keeps the test body from running, so server is never used while
        // empty.
        ASSERT_TRUE(started.ok()) << started.error().text;
        server = std::move(started).value();
    }

    // Opens a new connection for each request, so every answer comes on a fresh socket; head tells
    // the client not to read a body after the headers.
    Answer ask(const std::string& raw, bool head = false) { return Connection(server->port()).ask(raw, head); }

    std::unique_ptr<AppServer> server;
    std::vector<std::string> warnings;
};

TEST(EmbeddedTree, HoldsEveryFileOfTheFolderByteForByte) {
    std::vector<std::string> onDisk;
    // Only regular files are listed; folders are skipped.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(UK_FIXTURE_DIR))
        if (entry.is_regular_file())
            onDisk.push_back(std::filesystem::relative(entry.path(), UK_FIXTURE_DIR).generic_string());
    // Only the disk listing is sorted, so the comparison below also requires the embedded tree to
    // hand out its files in this sorted order of relative paths.
    std::sort(onDisk.begin(), onDisk.end());

    std::vector<std::string> embedded;
    for (const auto& file : appFixture()) {
        embedded.emplace_back(file.path);
        // Compared byte for byte with the file on disk, so any change made while embedding shows
        // up here.
        EXPECT_EQ(file.data, fixtureFile(std::string(file.path))) << file.path;
    }
    EXPECT_EQ(embedded, onDisk);
    // The fixture has what is easy to get wrong: a name in Cyrillic, every byte value, an empty file.
    EXPECT_NE(std::find(embedded.begin(), embedded.end(), "sub/deep/файл.txt"), embedded.end());
    // The size is checked on the disk file itself, so the binary fixture cannot silently shrink
    // and weaken the byte comparison above.
    EXPECT_EQ(fixtureFile("img/all-bytes.bin").size(), 772u);
    EXPECT_NE(std::find(embedded.begin(), embedded.end(), "empty.txt"), embedded.end());
}

TEST_F(AppServerTest, ListensOnLoopbackAndNamesItsBaseAddress) {
    EXPECT_NE(server->port(), 0);
    // The base address is the numeric loopback address with the bound port and a trailing slash.
    EXPECT_EQ(server->baseAddress(), "http://127.0.0.1:" + std::to_string(server->port()) + "/");
    EXPECT_TRUE(warnings.empty());
    // Bound to 127.0.0.1 alone: another loopback address (all of 127/8 reaches this machine) finds
    // nothing there, as would every outside address.
    boost::asio::io_context ioc;
    // Connecting to the same port on another loopback address must throw, which shows the listener
    // is bound to one address and not to all of them.
    EXPECT_THROW(boost::asio::ip::tcp::socket(ioc).connect({boost::asio::ip::make_address("127.0.0.2"), server->port()}),
                 boost::system::system_error);
}

TEST_F(AppServerTest, ServesOnlyTheTwoLoopbackHostNames) {
    struct Case {
        std::vector<std::string> hosts;  // Host header lines; none means no header
        unsigned status;
    };
    const Case cases[] = {
        {{"127.0.0.1"}, 200},
        {{"127.0.0.1:1234"}, 200},
        {{"localhost"}, 200},
        {{"localhost:9"}, 200},
        {{"127.0.0.1:"}, 200},  // the rule removes everything from the last colon
        {{"localhost:1:2"}, 403},
        {{"LOCALHOST"}, 403},
        {{"Localhost:80"}, 403},
        {{"evil.com"}, 403},
        {{"127.0.0.1.evil.com"}, 403},
        {{"localhost.evil.com:80"}, 403},
        {{"evil.com:127.0.0.1"}, 403},
        {{"localhost.:80"}, 403},
        {{"127.0.0.2"}, 403},
        {{"0.0.0.0"}, 403},
        {{"[::1]"}, 403},
        {{"[::1]:8080"}, 403},
        {{""}, 403},
        {{}, 403},
        {{"localhost", "evil.com"}, 403},
        {{"localhost", "localhost"}, 403},
    };
    for (const auto& c : cases) {
        std::string lines;
        // Each host becomes its own header line, so the two-host cases send the header twice.
        for (const auto& host : c.hosts) lines += "Host: " + host + "\r\n";
        const std::string what = lines.empty() ? "no Host" : lines;
        // The host argument is nullopt, so only the lines built here set Host.
        const auto answer = ask(request("GET", "/app.js", std::nullopt, lines));
        EXPECT_EQ(answer.result_int(), c.status) << what;
        // Refusals must carry the guard headers just as served files do.
        expectGuardHeaders(answer, what);
        if (c.status == 200) {
            EXPECT_EQ(answer.body(), fixtureFile("app.js")) << what;
        } else {
            // A 403 answer has an empty body.
            EXPECT_EQ(answer.body(), "") << what;
        }
    }
}

TEST_F(AppServerTest, AnswersOnlyGetAndHead) {
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH", "TRACE", "PROPFIND"}) {
        // Trying each method with a refused host as well shows the method is checked first: both
        // hosts give 405, not 403.
        for (const char* host : {"127.0.0.1", "evil.com"}) {  // the method is checked first
            // Each request carries a two-byte body announced by Content-Length, as methods that
            // usually carry a body would send it.
            const auto answer = ask(request(method, "/app.js", host, "Content-Length: 2\r\n") + "{}");
            EXPECT_EQ(answer.result_int(), 405) << method << " " << host;
            // Every 405 lists the two accepted methods in Allow.
            EXPECT_EQ(answer["Allow"], "GET, HEAD") << method;
            EXPECT_EQ(answer.body(), "") << method;
            expectGuardHeaders(answer, method);
        }
    }
    const auto head = ask(request("HEAD", "/app.js", "localhost"), true);
    EXPECT_EQ(head.result_int(), 200);
    // HEAD reports the length a GET body would have, taken from the disk file.
    EXPECT_EQ(head["Content-Length"], std::to_string(fixtureFile("app.js").size()));
    EXPECT_EQ(head["Content-Type"], "text/javascript; charset=utf-8");
    expectGuardHeaders(head, "HEAD");
}

TEST_F(AppServerTest, HeadSendsNoBodyOnAKeptConnection) {
    // Were a body sent after the HEAD answer, it would be read here as the next answer.
    Connection connection(server->port());
    EXPECT_EQ(connection.ask(request("HEAD", "/index.html", "127.0.0.1"), true).result_int(), 200);
    const auto next = connection.ask(request("GET", "/style.css", "127.0.0.1"));
    EXPECT_EQ(next.result_int(), 200);
    EXPECT_EQ(next.body(), fixtureFile("style.css"));
}

TEST_F(AppServerTest, EveryAnswerCarriesTheGuardHeaders) {
    struct Case {
        std::string raw;
        unsigned status;
    };
    // One case per status the server can give. The 413 cases cover a declared length refused
    // before any body arrives, and a chunked body of one chunk of 11000 hex, that is 69632 bytes,
    // which is only known to be too big while it is read. The 431 case sends one header of 17408
    // characters.
    const Case cases[] = {
        {request("GET", "/", "127.0.0.1"), 200},
        {request("GET", "/sub", "127.0.0.1"), 301},
        {request("GET", "/app.js", "evil.com"), 403},
        {request("GET", "/missing.js", "127.0.0.1"), 404},
        {request("POST", "/", "127.0.0.1"), 405},
        {request("GET", "/", "127.0.0.1", "Content-Length: 100000000\r\n"), 413},  // refused before the body
        {request("GET", "/", "127.0.0.1", "Transfer-Encoding: chunked\r\n") + "11000\r\n" + std::string(0x11000, 'x'),
         413},  // counted as it came
        {request("GET", "/", "127.0.0.1", "X-Big: " + std::string(17 * 1024, 'a') + "\r\n"), 431},
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nBad Header\r\n\r\n", 400},
        {request("GET", "/", "127.0.0.1", "Transfer-Encoding: chunked\r\n") + "zz\r\n", 400},
    };
    for (const auto& c : cases) {
        // The first 60 characters label the case, so neither the long header nor the long body is
        // printed.
        const auto what = c.raw.substr(0, 60);
        const auto answer = ask(c.raw);
        EXPECT_EQ(answer.result_int(), c.status) << what;
        expectGuardHeaders(answer, what);
    }
}

TEST_F(AppServerTest, ServesFilesWithTheirContentTypes) {
    struct Case {
        std::string target, file, type;
    };
    // Queries and fragments are dropped before lookup, / and a folder with its slash serve its
    // index.html, and a dot segment is resolved. A name outside ASCII is found both
    // percent-encoded and sent as raw UTF-8 bytes. Text types carry a charset and an unknown
    // extension is sent as octet-stream.
    const Case cases[] = {
        {"/", "index.html", "text/html; charset=utf-8"},
        {"/?v=2", "index.html", "text/html; charset=utf-8"},
        {"/index.html", "index.html", "text/html; charset=utf-8"},
        {"/app.js", "app.js", "text/javascript; charset=utf-8"},
        {"/./app.js", "app.js", "text/javascript; charset=utf-8"},
        {"/style.css#top", "style.css", "text/css; charset=utf-8"},
        {"/img/logo.svg", "img/logo.svg", "image/svg+xml"},
        {"/img/all-bytes.bin", "img/all-bytes.bin", "application/octet-stream"},
        {"/empty.txt", "empty.txt", "text/plain; charset=utf-8"},
        {"/sub/", "sub/index.html", "text/html; charset=utf-8"},
        {"/sub/deep/%D1%84%D0%B0%D0%B9%D0%BB.txt", "sub/deep/файл.txt", "text/plain; charset=utf-8"},
        {"/sub/deep/файл.txt", "sub/deep/файл.txt", "text/plain; charset=utf-8"},
    };
    for (const auto& c : cases) {
        const auto answer = ask(request("GET", c.target, "localhost"));
        EXPECT_EQ(answer.result_int(), 200) << c.target;
        EXPECT_EQ(answer["Content-Type"], c.type) << c.target;
        EXPECT_EQ(answer.body(), fixtureFile(c.file)) << c.target;
    }
}

TEST_F(AppServerTest, AFolderWithoutItsSlashIsRedirected) {
    const auto answer = ask(request("GET", "/sub", "localhost"));
    EXPECT_EQ(answer.result_int(), 301);
    // The Location is a path on the same origin with the slash appended.
    EXPECT_EQ(answer["Location"], "/sub/");
    EXPECT_EQ(ask(request("GET", "/sub/deep", "localhost"))["Location"], "/sub/deep/");
    // A folder without an index.html has nothing to show.
    EXPECT_EQ(ask(request("GET", "/img/", "localhost")).result_int(), 404);
    // Two slashes must not turn the redirect into an address of another site ("//sub/").
    EXPECT_EQ(ask(request("GET", "//sub", "localhost"))["Location"], "/sub/");
}

TEST_F(AppServerTest, NoPathLeavesTheTree) {
    // Each target must get 404 with an empty body: dot-dot segments whether plain, percent-encoded
    // or double-encoded, encoded slashes and backslashes, an encoded NUL, broken percent escapes,
    // a file name with a trailing slash, the absolute form and the asterisk form. /sub/../app.js
    // is refused too, although it would resolve inside the tree.
    const std::string targets[] = {
        "/../app.js",
        "/sub/../app.js",
        "/sub/deep/../../index.html",
        "/%2e%2e/app.js",
        "/%2E%2E%2Fapp.js",
        "/sub/%2e%2e/%2e%2e/etc/passwd",
        "/..%2f..%2f..%2fetc%2fpasswd",
        "/%252e%252e/app.js",
        "/sub%5c..%5capp.js",
        "/app.js%00.html",
        "/missing.js",
        "/%",
        "/%a",
        "/%zz",
        "/app.js/",
        "http://127.0.0.1/app.js",
        "*",
    };
    for (const auto& target : targets) {
        const auto answer = ask(request("GET", target, "127.0.0.1"));
        EXPECT_EQ(answer.result_int(), 404) << target;
        EXPECT_EQ(answer.body(), "") << target;
        expectGuardHeaders(answer, target);
    }
}

TEST_F(AppServerTest, KeepsAConnectionForSeveralRequests) {
    Connection connection(server->port());
    for (const char* target : {"/", "/app.js", "/missing", "/style.css"}) {
        const auto answer = connection.ask(request("GET", target, "127.0.0.1"));
        // /missing gets 404, yet the connection must still stay open for the next request.
        EXPECT_EQ(answer.result_int(), std::string(target) == "/missing" ? 404 : 200) << target;
        EXPECT_TRUE(answer.keep_alive()) << target;
    }
}

TEST_F(AppServerTest, StopClosesOpenConnections) {
    Connection idle(server->port());
    // One answered request makes sure the connection is established and idle when stop is called.
    EXPECT_EQ(idle.ask(request("GET", "/", "127.0.0.1")).result_int(), 200);
    // Saved before stop, so the reconnection attempt below targets the same port.
    const auto port = server->port();
    server->stop();
    // stop must close connections that are idle as well as refuse new ones.
    EXPECT_TRUE(idle.closedByServer());
    // After stop nothing listens on the port, so constructing a Connection throws.
    EXPECT_THROW(Connection{port}, boost::system::system_error);
}

TEST(AppServerPort, IsRememberedInTheDataFolder) {
    test::TempFolder data;
    // A data folder without a record reads as port 0.
    EXPECT_EQ(rememberedPort(data.path()), 0);
    // rememberPort returns no error on success.
    ASSERT_EQ(rememberPort(data.path(), 48213), std::nullopt);
    // The record is the decimal port followed by a line feed.
    EXPECT_EQ(test::get(data / "port"), "48213\n");
    EXPECT_EQ(rememberedPort(data.path()), 48213);
    EXPECT_EQ(test::modeOf(data / "port"), 0644u);
}

TEST(AppServerPort, ADamagedRecordCountsAsNone) {
    test::TempFolder data;
    // Only a plain decimal between 1 and 65535 counts. Empty text, a bare line feed, letters,
    // zero, values above the range, signs, a leading blank, trailing characters, two numbers and a
    // number too long for 64 bits all read as 0.
    for (const char* text : {"", "\n", "abc", "0", "65536", "70000", "-1", "+80", " 8080", "80a", "8080 8081",
                             "99999999999999999999"}) {
        test::put(data / "port", text);
        EXPECT_EQ(rememberedPort(data.path()), 0) << '"' << text << '"';
    }
    // 65535, the largest port, is accepted.
    test::put(data / "port", "65535");
    EXPECT_EQ(rememberedPort(data.path()), 65535);
}

TEST(AppServerPort, ATakenPortFallsBackToAFreeOneWithAWarning) {
    test::TempFolder data;
    std::vector<std::string> warnings;
    const auto warn = [&](const std::string& text) { warnings.push_back(text); };

    // First start: a free port, remembered.
    auto first = AppServer::Start(appFixture(), csp, rememberedPort(data.path()), warn);
    ASSERT_TRUE(first.ok()) << first.error().text;
    const uint16_t port = first.value()->port();
    ASSERT_EQ(rememberPort(data.path(), port), std::nullopt);
    // Stopping frees the port for the second start.
    first.value()->stop();

    // Next start: the same port, so the page keeps its origin.
    auto second = AppServer::Start(appFixture(), csp, rememberedPort(data.path()), warn);
    ASSERT_TRUE(second.ok()) << second.error().text;
    EXPECT_EQ(second.value()->port(), port);
    EXPECT_EQ(second.value()->baseAddress(), "http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_EQ(Connection(port).ask(request("GET", "/", "localhost")).result_int(), 200);
    EXPECT_TRUE(warnings.empty());

    // While it is held by another listener, a free one is taken and the user is warned.
    auto third = AppServer::Start(appFixture(), csp, port, warn);
    ASSERT_TRUE(third.ok()) << third.error().text;
    const uint16_t other = third.value()->port();
    EXPECT_NE(other, port);
    EXPECT_NE(other, 0);
    // Exactly one warning, naming the taken port and the one actually used.
    EXPECT_EQ(warnings, std::vector<std::string>{"Порт " + std::to_string(port) + " занят, приложение открыто на порту " +
                                                 std::to_string(other)});
    EXPECT_EQ(Connection(other).ask(request("GET", "/", "localhost")).result_int(), 200);
}

}  // namespace
}  // namespace uk

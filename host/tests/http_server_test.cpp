/*
 * Tests for the HTTP server of common/http_server.hpp, driven over real loopback sockets by the
 * raw-text Connection client. Every server is started through start, which adds a decorate hook
 * setting X-Marked, so a test can tell which answers passed through decoration. A handler gets a
 * Request and a Reply; the Reply may be kept, copied and sent later from any thread, and only its
 * first send counts. The tests cover per-request body limits, Expect: 100-continue, keep-alive,
 * timeouts, refusal shaping, the client's address and stopping.
 */
#include "common/http_server.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "host/tests/http_client.hpp"

namespace uk::http {
namespace {

using test::Answer;
using test::Connection;
using test::request;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

// Decoration hook: every final answer the server sends should carry this header, its own refusals
// included.
void mark(ResponseHeader& header) { header.set("X-Marked", "yes"); }

// Starts the server or throws with the error text, so a failed start ends the test instead of
// leaving no server.
std::unique_ptr<Server> start(Options options, Handler handler) {
    options.decorate = mark;
    auto started = Server::Start(std::move(options), std::move(handler));
    if (!started) throw std::runtime_error(started.error().text);
    return std::move(started).value();
}

// Replies kept by a handler, for the test's thread to answer.
class Held {
public:
    // Called on a server thread; notify_all wakes a take waiting on the test's thread.
    void put(Reply reply) {
        std::lock_guard lock(mutex_);
        replies_.push_back(std::move(reply));
        arrived_.notify_all();
    }
    // Blocks until a reply has arrived, then hands out the oldest one.
    Reply take() {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [this] { return !replies_.empty(); });
        Reply reply = std::move(replies_.front());
        replies_.pop_front();
        return reply;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Reply> replies_;
};

// Answers with the size of the body it was given.
void echoSize(Request request, Reply reply) {
    reply.send(beast_http::status::ok, std::to_string(request.body().size()));
}

// One request from the given local address to the loopback port; gives the answer's body.
std::string askFrom(const std::string& source, std::uint16_t port) {
    net::io_context ioc;
    boost::beast::tcp_stream stream(ioc);
    const auto from = net::ip::make_address(source);
    stream.socket().open(from.is_v4() ? tcp::v4() : tcp::v6());
    stream.socket().bind({from, 0});
    stream.connect({net::ip::make_address(from.is_v4() ? "127.0.0.1" : "::1"), port});
    const auto raw = request("GET", "/", "h", "Connection: close\r\n");
    net::write(stream.socket(), net::buffer(raw));
    boost::beast::flat_buffer buffer;
    Answer answer;
    boost::system::error_code result;
    // The 10 s expiry turns a silent server into an error instead of a hang.
    stream.expires_after(10s);
    beast_http::async_read(stream, buffer, answer, [&](boost::system::error_code ec, std::size_t) { result = ec; });
    ioc.run();
    if (result) throw boost::system::system_error(result);
    return answer.body();
}

TEST(HttpServer, ChoosesTheBodyLimitFromTheHeaderBeforeReadingTheBody) {
    Options options;
    options.threads = 2;
    // bodyLimitFor sees only the header, so the limit is chosen before any body byte is read: 1
    // MiB for /upload, 1000 bytes elsewhere.
    options.bodyLimitFor = [](const RequestHeader& header) -> std::size_t {
        return header.target() == "/upload" ? 1024 * 1024 : 1000;
    };
    auto server = start(options, echoSize);
    const std::string big(200 * 1000, 'x');

    const auto upload = Connection(server->port()).ask(request("POST", "/upload", "h", "Content-Length: 200000\r\n") + big);
    EXPECT_EQ(upload.result_int(), 200);
    EXPECT_EQ(upload.body(), "200000");

    // Refused from the declared length alone: the body is never sent, the answer still comes.
    Connection refused(server->port());
    const auto answer = refused.ask(request("POST", "/note", "h", "Content-Length: 200000\r\n"));
    EXPECT_EQ(answer.result_int(), 413);
    EXPECT_EQ(answer["X-Marked"], "yes");
    // A refusal closes the connection: the answer says so and the server then closes its side.
    EXPECT_FALSE(answer.keep_alive());
    EXPECT_TRUE(refused.closedByServer());

    // A client that sends the refused body anyway still gets to read the answer.
    const auto sentAnyway =
        Connection(server->port()).ask(request("POST", "/note", "h", "Content-Length: 200000\r\n") + big);
    EXPECT_EQ(sentAnyway.result_int(), 413);

    // A chunked body has no declared length: it is counted as it arrives.
    const std::string chunk = "3e8\r\n" + std::string(1000, 'y') + "\r\n";
    const auto chunked = Connection(server->port()).ask(
        request("POST", "/note", "h", "Transfer-Encoding: chunked\r\n") + chunk + chunk + "0\r\n\r\n");
    EXPECT_EQ(chunked.result_int(), 413);
    const auto small = Connection(server->port()).ask(
        request("POST", "/note", "h", "Transfer-Encoding: chunked\r\n") + chunk + "0\r\n\r\n");
    EXPECT_EQ(small.body(), "1000");
}

TEST(HttpServer, AnswersLaterFromAnotherThread) {
    Held held;
    // put takes the Reply by value, so a copy stays in Held after the handler returns.
    auto server = start({}, [&held](Request, Reply reply) { held.put(reply); });
    Connection client(server->port());
    client.write(request("GET", "/wait", "h"));
    Reply first = held.take();
    // The reply is sent from a thread other than the server's; join waits until the send has
    // returned.
    std::thread([first]() mutable { first.send(beast_http::status::ok, "готово"); }).join();
    const auto answer = client.read();
    EXPECT_EQ(answer.body(), "готово");
    EXPECT_EQ(answer["X-Marked"], "yes");

    // Only the first answer counts: had this one gone out, it would be read below.
    first.send(beast_http::status::gone);
    client.write(request("GET", "/wait", "h"));
    held.take().send(beast_http::status::ok, "второй");
    EXPECT_EQ(client.read().body(), "второй");
}

TEST(HttpServer, AnUnsentOrFailedAnswerBecomes500) {
    // A handler can throw before answering, return with the Reply dropped unsent, or throw after
    // answering; the first two become 500, the third keeps its 202.
    auto server = start({}, [](Request request, Reply reply) {
        if (request.target() == "/throw") throw std::runtime_error("сбой");
        if (request.target() == "/twice") {
            reply.send(beast_http::status::accepted);
            throw std::runtime_error("after the answer");
        }
        // "/drop": the reply is dropped unsent
    });
    Connection client(server->port());
    for (const char* target : {"/throw", "/drop"}) {
        const auto answer = client.ask(request("GET", target, "h"));
        EXPECT_EQ(answer.result_int(), 500) << target;
        EXPECT_EQ(answer["X-Marked"], "yes") << target;
    }
    // The same connection served all three, so a failed handler does not cost the client its
    // connection.
    EXPECT_EQ(client.ask(request("GET", "/twice", "h")).result_int(), 202);
}

TEST(HttpServer, HeadGetsTheLengthWithoutTheBody) {
    auto server = start({}, [](Request, Reply reply) { reply.send(beast_http::status::ok, "тело ответа"); });
    Connection client(server->port());
    // read(head=true) tells the parser not to wait for a body; Content-Length must be the byte
    // size of the UTF-8 body, as GET sends it. The GET after it on the same connection shows that
    // no body bytes followed the HEAD answer.
    const auto head = client.ask(request("HEAD", "/", "h"), true);
    EXPECT_EQ(head["Content-Length"], std::to_string(std::string("тело ответа").size()));
    EXPECT_EQ(client.ask(request("GET", "/", "h")).body(), "тело ответа");
}

TEST(HttpServer, KeepsOrClosesTheConnectionAsTheClientAsks) {
    auto server = start({}, echoSize);
    struct Case {
        std::string raw;
        bool kept;
    };
    // HTTP/1.1 keeps the connection unless "Connection: close"; HTTP/1.0 closes it unless
    // "Connection: keep-alive". A kept connection must serve a second request, a dropped one must
    // be closed by the server.
    const Case cases[] = {
        {request("GET", "/", "h"), true},
        {request("GET", "/", "h", "Connection: close\r\n"), false},
        {"GET / HTTP/1.0\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
    };
    for (const auto& c : cases) {
        Connection client(server->port());
        const auto answer = client.ask(c.raw);
        EXPECT_EQ(answer.keep_alive(), c.kept) << c.raw;
        if (c.kept) {
            EXPECT_EQ(client.ask(request("GET", "/", "h")).result_int(), 200) << c.raw;
        } else {
            EXPECT_TRUE(client.closedByServer()) << c.raw;
        }
    }
}

TEST(HttpServer, ATakenAddressIsAnError) {
    boost::asio::io_context ioc;
    // Port 0 lets the system pick a free port, which the acceptor then holds.
    boost::asio::ip::tcp::acceptor holder(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const auto port = holder.local_endpoint().port();

    Options options;
    options.port = port;
    const auto taken = Server::Start(options, echoSize);
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().text, "адрес 127.0.0.1:" + std::to_string(port) + " уже занят другой программой");

    // With freePortIfTaken the server takes another port instead of failing.
    options.freePortIfTaken = true;
    const auto moved = Server::Start(options, echoSize);
    ASSERT_TRUE(moved.ok()) << moved.error().text;
    EXPECT_NE(moved.value()->port(), port);

    // An address that does not parse fails Start with its own text.
    options.address = "not an address";
    EXPECT_EQ(Server::Start(options, echoSize).error().text, "неверный адрес для приёма соединений: not an address");
}

TEST(HttpServer, StopEndsWaitingAnswersAndLaterSendsDoNothing) {
    Held held;
    auto server = start({}, [&held](Request, Reply reply) { held.put(reply); });
    Connection waiting(server->port());
    waiting.write(request("GET", "/poll", "h"));
    Reply reply = held.take();
    Connection idle(server->port());

    // stop closes both the connection awaiting an answer and the idle one.
    server->stop();
    EXPECT_TRUE(waiting.closedByServer());
    EXPECT_TRUE(idle.closedByServer());
    // The Reply outlives the stop and even the Server object; a send on it must then do nothing.
    reply.send(beast_http::status::ok, "поздно");  // no crash, nothing sent
    server.reset();
    reply.send(beast_http::status::ok, "ещё позже");
}

TEST(HttpServer, TellsTheHandlerTheClientsAddress) {
    // remote() gives the client's address as text; the handler sends it back as the body.
    const auto answerRemote = [](Request, Reply reply) { reply.send(beast_http::status::ok, reply.remote()); };
    struct Case {
        std::string listener, source, seen;
    };
    // All of 127/8 reaches this machine, so each source is a different client.
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1", "127.0.0.1"},
        {"127.0.0.1", "127.0.0.2", "127.0.0.2"},
        {"::", "127.0.0.3", "127.0.0.3"},  // an IPv4 client of an IPv6 listener, not "::ffff:127.0.0.3"
        {"::", "::1", "::1"},
    };
    for (const auto& c : cases) {
        Options options;
        options.address = c.listener;
        auto server = start(options, answerRemote);
        EXPECT_EQ(askFrom(c.source, server->port()), c.seen)
            << c.listener << " " << c.source;
    }
}

// The refusal hook shapes the answers the server makes itself (413, 400, 431, 500). It gets the
// status, the header when one was parsed and null otherwise, the client's address and when the
// request started; its answer is still decorated and the connection still closed.
TEST(HttpServer, TheServersOwnRefusalsAreShapedByTheHookAndStillDecorated) {
    struct Seen {
        beast_http::status status;
        std::string target;  // "-" without a header
        std::string remote;
        std::chrono::steady_clock::time_point started;
    };
    std::mutex mutex;
    std::vector<Seen> seen;
    Options options;
    options.bodyLimitFor = [](const RequestHeader& header) -> std::size_t {
        // A throwing bodyLimitFor becomes a 500 refusal, which still carries the header's target.
        if (header.target() == "/throw") throw std::runtime_error("сбой");
        return 1000;
    };
    options.refusal = [&](const Refusal& refusal) {
        const std::string target = refusal.header ? std::string(refusal.header->target()) : "-";
        {
            std::lock_guard lock(mutex);
            seen.push_back({refusal.status, target, std::string(refusal.remote), refusal.started});
        }
        // 11 is Beast's way of writing HTTP/1.1.
        Response res(refusal.status, 11);
        res.set(beast_http::field::content_type, "application/json");
        res.body() = "{\"refused\":\"" + target + "\"}";
        return res;
    };
    auto server = start(options, echoSize);

    const std::string chunk = "3e8\r\n" + std::string(1000, 'y') + "\r\n";
    // 17 KiB of header in short lines: the cap is on the whole header, not on each piece read.
    std::string shortLines;
    // Each line is "X-F<i>: ", 90 'b' and CRLF, about 100 bytes, so some 175 lines reach 17 KiB
    // without any one of them being long.
    for (int i = 0; shortLines.size() < 17 * 1024; ++i)
        shortLines += "X-F" + std::to_string(i) + ": " + std::string(90, 'b') + "\r\n";
    struct Case {
        std::string raw;
        unsigned status;
        std::string target;
    };
    const Case cases[] = {
        {request("POST", "/note?q=1", "h", "Content-Length: 1001\r\n"), 413, "/note?q=1"},
        {request("POST", "/note", "h", "Transfer-Encoding: chunked\r\n") + chunk + chunk + "0\r\n\r\n", 413, "/note"},
        {request("POST", "/note", "h", "Transfer-Encoding: chunked\r\n") + "zz\r\n", 400, "/note"},
        {request("GET", "/", "h", "X-Big: " + std::string(17 * 1024, 'a') + "\r\n"), 431, "-"},
        {request("GET", "/", "h", shortLines), 431, "/"},
        {"GET / HTTP/1.1\r\nHost: h\r\nBad Header\r\n\r\n", 400, "-"},
        {request("POST", "/throw", "h", "Content-Length: 1\r\n") + "x", 500, "/throw"},
    };
    // The expected target shows whether the hook got a header: "-" where the header itself was too
    // long or malformed, the request target where the refusal came later, from the body limit, a
    // bad chunk size ("zz"), the header's total size or a failing limit hook.
    for (const auto& c : cases) {
        const auto what = c.raw.substr(0, 40);
        Connection client(server->port());
        const auto before = std::chrono::steady_clock::now();
        const auto answer = client.ask(c.raw);
        EXPECT_EQ(answer.result_int(), c.status) << what;
        EXPECT_EQ(answer.body(), "{\"refused\":\"" + c.target + "\"}") << what;
        EXPECT_EQ(answer["Content-Type"], "application/json") << what;
        EXPECT_EQ(answer["X-Marked"], "yes") << what;
        EXPECT_FALSE(answer.keep_alive()) << what;
        EXPECT_TRUE(client.closedByServer()) << what;

        std::lock_guard lock(mutex);
        // The hook runs exactly once per refused request; the list is cleared after each case.
        ASSERT_EQ(seen.size(), 1u) << what;
        EXPECT_EQ(static_cast<unsigned>(seen[0].status), c.status) << what;
        EXPECT_EQ(seen[0].target, c.target) << what;
        EXPECT_EQ(seen[0].remote, "127.0.0.1") << what;
        EXPECT_GE(seen[0].started, before) << what << ": timed from this request, not from the connection";
        EXPECT_LE(seen[0].started, std::chrono::steady_clock::now()) << what;
        seen.clear();
    }

    // A hook that fails leaves the plain answer.
    options.refusal = [](const Refusal&) -> Response { throw std::runtime_error("сбой"); };
    auto plain = start(options, echoSize);
    const auto answer = Connection(plain->port()).ask(request("POST", "/note", "h", "Content-Length: 1001\r\n"));
    EXPECT_EQ(answer.result_int(), 413);
    EXPECT_EQ(answer.body(), "");
    EXPECT_EQ(answer["X-Marked"], "yes");
}

TEST(HttpServer, AnswersExpectContinueOnlyForABodyItWillTake) {
    Options options;
    options.bodyLimitFor = [](const RequestHeader& header) -> std::size_t {
        return header.target() == "/upload" ? 1024 * 1024 : 1000;
    };
    auto server = start(options, echoSize);
    const std::string body(5000, 'x');
    const std::string expect = "Expect: 100-continue\r\n";

    // Only the header goes out first: the body follows the 100, as a client that asked would do.
    struct Asked {
        std::string header, body;
        std::string answer;  // the final answer's body
    };
    const std::string chunk = "1388\r\n" + body + "\r\n0\r\n\r\n";
    const Asked asked[] = {
        {request("POST", "/upload", "h", expect + "Content-Length: 5000\r\n"), body, "5000"},
        {request("POST", "/upload", "h", "Expect: 100-Continue\r\nContent-Length: 5000\r\n"), body, "5000"},
        {request("POST", "/upload", "h", expect + "Transfer-Encoding: chunked\r\n"), chunk, "5000"},
    };
    for (const auto& c : asked) {
        Connection client(server->port());
        client.write(c.header);
        const auto go = client.read();
        EXPECT_EQ(go.result_int(), 100) << c.header;
        // The 100 is interim: decoration applies only to final answers, so X-Marked is absent.
        EXPECT_EQ(go["X-Marked"], "") << "an interim answer is not an answer";
        const auto answer = client.ask(c.body);
        EXPECT_EQ(answer.result_int(), 200) << c.header;
        EXPECT_EQ(answer.body(), c.answer) << c.header;
        // The GET has no body, so echoSize answers "0"; getting it on the same connection shows it
        // was kept.
        EXPECT_EQ(client.ask(request("GET", "/", "h")).body(), "0") << "the connection is kept";
    }

    // Refused from the header: the final answer comes at once and the body is never read.
    Connection refused(server->port());
    // The 5000 bytes declared exceed the 1000 allowed for /note, so a 413 comes instead of the 100
    // and the server closes.
    const auto answer = refused.ask(request("POST", "/note", "h", expect + "Content-Length: 5000\r\n"));
    EXPECT_EQ(answer.result_int(), 413);
    EXPECT_TRUE(refused.closedByServer());

    // No 100 where nothing is awaited: the first answer read is the final one.
    const std::string direct[] = {
        request("POST", "/upload", "h", "Content-Length: 5000\r\n") + body,
        "POST /upload HTTP/1.0\r\n" + expect + "Content-Length: 5000\r\n\r\n" + body,  // 1.0 knows no 100
        request("POST", "/upload", "h", expect + "Content-Length: 0\r\n"),
    };
    for (const auto& raw : direct) {
        const auto first = Connection(server->port()).ask(raw);
        EXPECT_EQ(first.result_int(), 200) << raw.substr(0, 60);
    }
}

TEST(HttpServer, ASlowBodyIsReadWhileItKeepsMovingAndCutWhenItStops) {
    Options options;
    // idleTimeout bounds each silence, not the whole read.
    options.idleTimeout = 500ms;
    auto server = start(options, echoSize);

    // Eight pauses shorter than the idle time add up to far more than it.
    Connection slow(server->port());
    slow.write(request("POST", "/", "h", "Content-Length: 800\r\n"));
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(200ms);
        slow.write(std::string(100, 'x'));
    }
    // 8 × 200 ms is 1.6 s, more than three times the 500 ms, yet the body arrives whole.
    const auto answer = slow.read();
    EXPECT_EQ(answer.result_int(), 200);
    EXPECT_EQ(answer.body(), "800");

    Connection stopped(server->port());
    // Only 100 of the 800 declared bytes come; once the silence outlasts the idle time the server
    // closes, well before the client's 10 s.
    stopped.write(request("POST", "/", "h", "Content-Length: 800\r\n") + std::string(100, 'x'));
    EXPECT_TRUE(stopped.closedByServer());
}

TEST(HttpServer, AHeaderHasItsOwnTimeButAKeptConnectionMayWaitLonger) {
    Options options;
    options.idleTimeout = 30s;
    // headerTimeout bounds the reading of a request header; idleTimeout bounds the wait between
    // requests and the other reads.
    options.headerTimeout = 300ms;
    auto server = start(options, echoSize);

    // Without its own limit this header would be waited for 30 s, past the client's 10 s.
    Connection trickling(server->port());
    trickling.write("GET / HTTP/1.1\r\nHost: h\r\n");
    EXPECT_TRUE(trickling.closedByServer());

    // Waiting for the next request is idleness, not a header being read.
    Connection kept(server->port());
    EXPECT_EQ(kept.ask(request("GET", "/", "h")).result_int(), 200);
    // 800 ms between requests exceeds the 300 ms header time but not the 30 s idle time, so the
    // kept connection must still serve.
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(kept.ask(request("GET", "/", "h")).result_int(), 200);
}

TEST(HttpServer, ASlowReaderOfALargeAnswerIsServedWhileItKeepsReading) {
    Options options;
    options.idleTimeout = 500ms;
    // 16 << 20 bytes is 16 MiB.
    const std::string big(16 << 20, 'z');
    auto server = start(options, [&big](Request, Reply reply) { reply.send(beast_http::status::ok, big); });

    net::io_context ioc;
    tcp::socket socket(ioc);
    socket.open(tcp::v4());
    socket.set_option(net::socket_base::receive_buffer_size(64 * 1024));  // before connecting: a small window
    socket.connect({net::ip::make_address("127.0.0.1"), server->port()});
    const auto raw = request("GET", "/", "h");
    net::write(socket, net::buffer(raw));
    // Two megabytes every 200 ms: some 1.6 s in all, each pause well under the idle time.
    std::string received;
    boost::system::error_code ec;
    // Each net::read fills the whole 2 MiB piece unless an error such as the end of the stream
    // ends it early; the bytes read are kept either way.
    std::vector<char> piece(2 << 20);
    while (received.size() < big.size() + 64) {
        const auto n = net::read(socket, net::buffer(piece), ec);
        received.append(piece.data(), n);
        if (ec) break;
        std::this_thread::sleep_for(200ms);
    }
    // The body starts after the blank line closing the header, hence the 4 bytes of "\r\n\r\n"
    // subtracted.
    const auto bodyStart = received.find("\r\n\r\n");
    ASSERT_NE(bodyStart, std::string::npos);
    EXPECT_EQ(received.size() - bodyStart - 4, big.size()) << ec.message();
}

}  // namespace
}  // namespace uk::http

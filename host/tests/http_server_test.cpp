#include "common/http_server.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "host/tests/http_client.hpp"

namespace uk::http {
namespace {

using test::Connection;
using test::request;

void mark(ResponseHeader& header) { header.set("X-Marked", "yes"); }

std::unique_ptr<Server> start(Options options, Handler handler) {
    options.decorate = mark;
    auto started = Server::Start(std::move(options), std::move(handler));
    if (!started) throw std::runtime_error(started.error().text);
    return std::move(started).value();
}

// Replies kept by a handler, for the test's thread to answer.
class Held {
public:
    void put(Reply reply) {
        std::lock_guard lock(mutex_);
        replies_.push_back(std::move(reply));
        arrived_.notify_all();
    }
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

TEST(HttpServer, ChoosesTheBodyLimitFromTheHeaderBeforeReadingTheBody) {
    Options options;
    options.threads = 2;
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
    auto server = start({}, [&held](Request, Reply reply) { held.put(reply); });
    Connection client(server->port());
    client.write(request("GET", "/wait", "h"));
    Reply first = held.take();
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
    EXPECT_EQ(client.ask(request("GET", "/twice", "h")).result_int(), 202);
}

TEST(HttpServer, HeadGetsTheLengthWithoutTheBody) {
    auto server = start({}, [](Request, Reply reply) { reply.send(beast_http::status::ok, "тело ответа"); });
    Connection client(server->port());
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
    boost::asio::ip::tcp::acceptor holder(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const auto port = holder.local_endpoint().port();

    Options options;
    options.port = port;
    const auto taken = Server::Start(options, echoSize);
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().text, "адрес 127.0.0.1:" + std::to_string(port) + " уже занят другой программой");

    options.freePortIfTaken = true;
    const auto moved = Server::Start(options, echoSize);
    ASSERT_TRUE(moved.ok()) << moved.error().text;
    EXPECT_NE(moved.value()->port(), port);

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

    server->stop();
    EXPECT_TRUE(waiting.closedByServer());
    EXPECT_TRUE(idle.closedByServer());
    reply.send(beast_http::status::ok, "поздно");  // no crash, nothing sent
    server.reset();
    reply.send(beast_http::status::ok, "ещё позже");
}

}  // namespace
}  // namespace uk::http

#pragma once
// A small HTTP/1.1 server on Boost.Beast: a pool of threads and one handler for every request.
// The header of a request is read first and its body only up to a limit chosen from that header,
// so an oversized upload is refused before it is buffered; a client that asked with
// "Expect: 100-continue" is told to send the body only once it passed that check. A handler may
// answer at once or keep its Reply and answer later from any thread (a long poll). Connections are
// kept alive.
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace uk::http {

namespace beast_http = boost::beast::http;

using RequestHeader = beast_http::request_header<>;
using Request = beast_http::request<beast_http::string_body>;
using Response = beast_http::response<beast_http::string_body>;
using ResponseHeader = beast_http::response_header<>;

namespace detail {
class Core;
class Exchange;
}  // namespace detail

// The answer to one request. Copies share it; the first send() counts, later ones do nothing.
// It may be kept and sent later from any thread while the server exists (after stop() a send does
// nothing). When the last copy is dropped unsent, the client gets 500.
// send() sets the version, keep-alive and Content-Length, runs Options::decorate, and leaves the
// body out when the request was HEAD, so a handler answers HEAD exactly like GET.
class Reply {
public:
    explicit Reply(std::shared_ptr<detail::Exchange> exchange) : exchange_(std::move(exchange)) {}

    template <class Body>
    void send(beast_http::response<Body> res) {
        finish(*exchange_, std::move(res));
    }
    // A short answer; the content type is set only when there is a body.
    void send(beast_http::status status, std::string body = {},
              std::string_view contentType = "text/plain; charset=utf-8");

    // The client's address as the connection shows it ("203.0.113.7", "::1"; an IPv4 client of an
    // IPv6 listener as IPv4); empty when the system could not tell.
    const std::string& remote() const;

private:
    friend class detail::Exchange;
    struct Shape {
        unsigned version = 11;
        bool keepAlive = false;
        bool head = false;
    };
    static bool claim(detail::Exchange& exchange, ResponseHeader& header, Shape& shape);
    static void deliver(detail::Exchange& exchange, beast_http::message_generator&& message);

    template <class Body>
    static void finish(detail::Exchange& exchange, beast_http::response<Body>&& res) {
        Shape shape;
        if (!claim(exchange, res.base(), shape)) return;
        res.version(shape.version);
        res.keep_alive(shape.keepAlive);
        res.prepare_payload();
        if (shape.head) res.body() = typename Body::value_type{};
        deliver(exchange, beast_http::message_generator(std::move(res)));
    }

    std::shared_ptr<detail::Exchange> exchange_;
};

// A request the server answers itself, before any handler sees it.
struct Refusal {
    // 400 a malformed request, 413 a body over its cap, 431 a header over its cap, 500 when
    // Options::bodyLimitFor threw, 503 a connection past the limits or a body past the budget.
    beast_http::status status;
    const RequestHeader* header;  // the request's header when it was read whole, else null
    std::string_view remote;      // as Reply::remote()
    std::chrono::steady_clock::time_point started;  // when the request's first bytes arrived
};

struct Options {
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;        // 0: any free port
    bool freePortIfTaken = false;  // a taken port falls back to a free one (compare port() to see)
    unsigned threads = 1;
    std::size_t bodyLimit = 64 * 1024;  // cap on a request body unless bodyLimitFor says otherwise
    // Chooses the cap from the request's header, before any of the body is read.
    std::function<std::size_t(const RequestHeader&)> bodyLimitFor;
    // Builds the answer to a refusal (and may log it); without it the answer has no body. It must
    // not block; when it throws, the answer has no body.
    std::function<Response(const Refusal&)> refusal;
    // Runs on every answer, the server's own 400, 413, 431 and 500 included, on the thread that
    // sends it.
    std::function<void(ResponseHeader&)> decorate;
    // The longest silence of a client while it sends a request or takes an answer, and while a
    // kept connection waits for the next request; a slow line that keeps moving is never cut.
    // A handler may take as long as it needs.
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(30);
    // From a request's first byte to the end of its header: a client trickling a header is cut
    // however short its pauses.
    std::chrono::milliseconds headerTimeout = std::chrono::seconds(30);
    // Connections at once, in all and from one address (0: no limit). A connection past them is
    // answered 503 without a header (see Refusal) and closed.
    std::size_t maxConnections = 0;
    std::size_t maxConnectionsPerAddress = 0;
    // Bytes of request bodies held at once (0: no limit). A body counts with its declared length
    // (one without a length with its cap) from the end of its header until its answer is sent or
    // dropped, that is, while it may be in memory; one that does not fit is refused with 503
    // before any of it is read.
    std::size_t bodyBudget = 0;
    // After `bodyGrace` from the end of its header, a body must have come at `minBodyRate` bytes a
    // second on average, or the connection is cut (0: no minimum). Short pauses never add up to
    // the idle time then: a body trickled to hold its memory is cut.
    std::size_t minBodyRate = 0;
    std::chrono::milliseconds bodyGrace = std::chrono::seconds(10);
};

// Runs on one of the server's threads; must not block them for long (keep the Reply instead).
using Handler = std::function<void(Request request, Reply reply)>;

class Server {
public:
    // Listens and starts the threads. A taken address (without freePortIfTaken) is the error
    // "адрес <address>:<port> уже занят другой программой".
    static Result<std::unique_ptr<Server>> Start(Options options, Handler handler);
    ~Server();  // stop()
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::uint16_t port() const;
    // Stops accepting, closes every connection, lets running handlers return and joins the
    // threads. Must not be called from a handler.
    void stop();

private:
    explicit Server(std::unique_ptr<detail::Core> core);
    std::unique_ptr<detail::Core> core_;
};

}  // namespace uk::http

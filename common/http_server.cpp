#include "common/http_server.hpp"

#ifndef _WIN32
#include <fcntl.h>
#endif

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/files.hpp"

namespace uk::http {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;
using boost::system::error_code;

namespace {

constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr std::chrono::seconds kDrainTime{2};
constexpr std::size_t kReadSize = 16 * 1024;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

std::string addressOf(const tcp::socket& socket) {
    error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    if (ec) return {};
    auto address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

bool wantsContinue(const RequestHeader& header) {
    if (header.version() < 11) return false;  // an HTTP/1.0 client knows no interim answers
    const auto expect = header.find(beast_http::field::expect);
    return expect != header.end() && beast::iequals(expect->value(), "100-continue");
}

}  // namespace

namespace detail {

class Session;

// A share of Options::bodyBudget, given back when destroyed. The count it holds outlives the
// server, so an answer kept after a stop may give its share back harmlessly.
class BodyShare {
public:
    static std::unique_ptr<BodyShare> Take(const std::shared_ptr<std::atomic<std::size_t>>& held, std::size_t budget,
                                           std::size_t bytes) {
        auto current = held->load();
        do {
            if (bytes > budget - std::min(current, budget)) return nullptr;
        } while (!held->compare_exchange_weak(current, current + bytes));
        return std::unique_ptr<BodyShare>(new BodyShare(held, bytes));
    }
    ~BodyShare() { held_->fetch_sub(bytes_); }
    BodyShare(const BodyShare&) = delete;
    BodyShare& operator=(const BodyShare&) = delete;

private:
    BodyShare(std::shared_ptr<std::atomic<std::size_t>> held, std::size_t bytes) : held_(std::move(held)), bytes_(bytes) {}
    const std::shared_ptr<std::atomic<std::size_t>> held_;
    const std::size_t bytes_;
};

class Core {
public:
    Core(Options options, Handler handler)
        : options(std::move(options)),
          handler(std::move(handler)),
          ioc(static_cast<int>(std::max(1u, this->options.threads))),
          acceptor(net::make_strand(ioc)),
          retry(acceptor.get_executor()) {}

    error_code listen(const tcp::endpoint& endpoint);
    void run();
    void stop();
    bool stopping() const { return stopping_.load(); }
    void forget(Session* session);
    // False when a body of `bytes` does not fit the budget; else `share` holds its part of it
    // (nothing without a budget).
    bool reserveBody(std::size_t bytes, std::unique_ptr<BodyShare>& share) {
        if (options.bodyBudget == 0 || bytes == 0) return true;
        share = BodyShare::Take(bodyHeld_, options.bodyBudget, bytes);
        return share != nullptr;
    }

    const Options options;
    const Handler handler;
    net::io_context ioc;
    tcp::acceptor acceptor;
    std::uint16_t port = 0;

private:
    void accept();

    net::steady_timer retry;  // a pause after a failed accept (out of descriptors) instead of a busy loop
    std::vector<std::thread> threads_;
    std::atomic<bool> stopping_{false};
    std::mutex stopMutex_;
    std::mutex sessionsMutex_;
    // The server owns its connections, so a Reply (which only watches one) can outlive it harmlessly.
    std::unordered_map<Session*, std::shared_ptr<Session>> sessions_;
    // Connections within the limits, in all and by address; one past them is not counted.
    std::size_t counted_ = 0;
    std::unordered_map<std::string, std::size_t> perAddress_;
    const std::shared_ptr<std::atomic<std::size_t>> bodyHeld_ = std::make_shared<std::atomic<std::size_t>>(0);
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, std::string remote, Core& core)
        : remote_(std::move(remote)), stream_(std::move(socket)), core_(core) {}

    // `counted`: within the connection limits; a connection past them is refused at once.
    void start(bool counted) {
        counted_ = counted;
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->counted_) {
                self->started_ = std::chrono::steady_clock::now();
                return self->refuse(beast_http::status::service_unavailable);
            }
            self->readHeader();
        });
    }
    bool counted() const { return counted_; }
    const std::string& remote() const { return remote_; }
    // Both run on the connection's strand.
    void write(beast_http::message_generator&& message, bool keepAlive);
    void close();
    void closeAfterAnswer();

    net::any_io_executor executor() { return stream_.get_executor(); }
    Core& core() { return core_; }

private:
    // Each read and write is given idleTimeout afresh: a timer set once would cut a large body on a
    // slow line that never stopped moving.
    void readHeader();
    void readHeaderRest();
    void parseHeader();
    void onHeader(error_code ec);
    void sendContinue();
    void readBody();
    void onBody(error_code ec);
    void writeSome();
    void fail(error_code ec);
    void refuse(beast_http::status status);
    const RequestHeader* headerRead() const;
    void drain();

    const std::string remote_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<beast_http::request_parser<beast_http::empty_body>> header_;
    std::optional<beast_http::request_parser<beast_http::string_body>> parser_;
    std::chrono::steady_clock::time_point started_;
    std::size_t headerBytes_ = 0;  // of the header being read, already handed to its parser
    std::chrono::steady_clock::time_point bodyStarted_;
    std::size_t bodyBytes_ = 0;  // of the body being read, handed to its parser
    std::unique_ptr<BodyShare> bodyShare_;  // the body's part of the budget, until its answer is sent
    std::optional<beast_http::message_generator> outgoing_;
    bool keepAlive_ = false;
    Core& core_;
    bool counted_ = false;
    bool closed_ = false;
};

class Exchange {
public:
    Exchange(std::weak_ptr<Session> session, std::string remote, unsigned version, bool keepAlive, bool head,
             std::unique_ptr<BodyShare> bodyShare = nullptr)
        : session(std::move(session)),
          remote(std::move(remote)),
          version(version),
          keepAlive(keepAlive),
          head(head),
          bodyShare(std::move(bodyShare)) {}
    ~Exchange() {
        if (!sent.load()) Reply::finish(*this, Response(beast_http::status::internal_server_error, version));
    }

    const std::weak_ptr<Session> session;
    const std::string remote;
    const unsigned version;
    const bool keepAlive;
    const bool head;
    std::atomic<bool> sent{false};
    // Given back by the one send that counts: the handler is done with the body then.
    std::unique_ptr<BodyShare> bodyShare;
};

error_code Core::listen(const tcp::endpoint& endpoint) {
    error_code ec;
    acceptor.open(endpoint.protocol(), ec);
#ifndef _WIN32
    // Lets a restarted program take its old port while closed connections linger in TIME_WAIT.
    // (On Windows the same option would let another program take a port in use.)
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    // Programs started from here (the web engine's, an update's installer) must not inherit the
    // listening port: one that outlives this process would keep the port from its next start.
    if (!ec) ::fcntl(acceptor.native_handle(), F_SETFD, FD_CLOEXEC);
#endif
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (!ec) port = acceptor.local_endpoint(ec).port();
    if (ec) {
        error_code ignored;
        acceptor.close(ignored);
    }
    return ec;
}

void Core::run() {
    accept();
    const unsigned n = std::max(1u, options.threads);
    for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { ioc.run(); });
}

void Core::accept() {
    acceptor.async_accept(net::make_strand(ioc), [this](error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors, or a connection reset before it was taken: try again shortly.
            retry.expires_after(std::chrono::milliseconds(100));
            retry.async_wait([this](error_code waitError) {
                if (!waitError) accept();
            });
            return;
        }
        auto remote = addressOf(socket);
        auto session = std::make_shared<Session>(std::move(socket), remote, *this);
        bool counted = false;
        {
            std::lock_guard lock(sessionsMutex_);
            if (stopping_.load()) return;  // the socket closes with the session
            sessions_.emplace(session.get(), session);
            auto& fromThere = perAddress_[remote];
            counted = (options.maxConnections == 0 || counted_ < options.maxConnections) &&
                      (options.maxConnectionsPerAddress == 0 || fromThere < options.maxConnectionsPerAddress);
            if (counted) {
                ++counted_;
                ++fromThere;
            } else if (fromThere == 0) {
                perAddress_.erase(remote);
            }
        }
        session->start(counted);
        accept();
    });
}

void Core::forget(Session* session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(session);
    if (!session->counted()) return;
    --counted_;
    if (const auto found = perAddress_.find(session->remote()); found != perAddress_.end() && --found->second == 0)
        perAddress_.erase(found);
}

void Core::stop() {
    std::lock_guard stopLock(stopMutex_);
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(sessionsMutex_);
        stopping_.store(true);
        for (auto& [ptr, session] : sessions_) open.push_back(session);
    }
    // The threads leave as soon as the work runs out: keep some until every close is posted.
    auto working = net::make_work_guard(ioc);
    net::post(acceptor.get_executor(), [this] {
        error_code ignored;
        acceptor.close(ignored);
        retry.cancel();
    });
    for (auto& session : open) net::post(session->executor(), [session] { session->close(); });
    open.clear();
    working.reset();
    // With the listener and every connection closed the threads run out of work and return.
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
    threads_.clear();
    std::lock_guard lock(sessionsMutex_);
    sessions_.clear();
}

void Session::readHeader() {
    if (closed_) return;
    header_.emplace();
    header_->header_limit(kHeaderLimit);
    header_->body_limit(boost::none);  // the body's own cap is chosen from the header below
    if (buffer_.size() > 0) return readHeaderRest();  // the next request came with the last one
    // Waiting for a request is idleness; its header is timed from its first byte.
    stream_.expires_after(core_.options.idleTimeout);
    stream_.async_read_some(buffer_.prepare(kReadSize), [self = shared_from_this()](error_code ec, std::size_t n) {
        if (ec) return self->close();  // closed, reset or silent between requests: nothing to answer
        self->buffer_.commit(n);
        self->readHeaderRest();
    });
}

void Session::readHeaderRest() {
    started_ = std::chrono::steady_clock::now();
    headerBytes_ = 0;
    stream_.expires_after(core_.options.headerTimeout);
    parseHeader();
}

// Beast's header limit applies to what one call of its parser is given, not to the header as a
// whole: lines it has taken no longer count, and a header of many short lines passes any size.
// So the bytes are handed over here and counted in all.
void Session::parseHeader() {
    error_code ec;
    const auto used = header_->put(buffer_.data(), ec);
    buffer_.consume(used);
    headerBytes_ += used;
    const bool done = header_->is_header_done();
    if (ec && ec != beast_http::error::need_more) return fail(ec);
    // Until the end of the header everything buffered belongs to it; after it, the body begins.
    if (headerBytes_ + (done ? 0 : buffer_.size()) > kHeaderLimit) return fail(beast_http::error::header_limit);
    if (done) return onHeader({});
    stream_.async_read_some(buffer_.prepare(kReadSize), [self = shared_from_this()](error_code ec, std::size_t n) {
        if (ec) return self->close();  // closed, reset or too slow mid-header: nothing to answer
        self->buffer_.commit(n);
        self->parseHeader();
    });
}

void Session::onHeader(error_code ec) {
    if (ec) return fail(ec);
    std::size_t limit = core_.options.bodyLimit;
    if (core_.options.bodyLimitFor) {
        try {
            limit = core_.options.bodyLimitFor(header_->get());
        } catch (...) {
            return refuse(beast_http::status::internal_server_error);
        }
    }
    parser_.emplace(std::move(*header_));
    header_.reset();
    // The header parser had no cap, so a declared length is checked here, before any body is read.
    const auto length = parser_->content_length();
    if (length && *length > limit) return refuse(beast_http::status::payload_too_large);
    parser_->body_limit(limit);  // chunked bodies are counted as they come
    if (!parser_->is_done() && !core_.reserveBody(length ? static_cast<std::size_t>(*length) : limit, bodyShare_))
        return refuse(beast_http::status::service_unavailable);
    bodyStarted_ = std::chrono::steady_clock::now();
    bodyBytes_ = 0;
    if (!parser_->is_done() && wantsContinue(parser_->get())) return sendContinue();
    readBody();
}

// Without it a client that asked (libcurl does for bodies over 1 MiB) waits a second before sending.
void Session::sendContinue() {
    stream_.expires_after(core_.options.idleTimeout);
    net::async_write(stream_, net::buffer(kContinue.data(), kContinue.size()),
                     [self = shared_from_this()](error_code ec, std::size_t) {
                         if (ec) return self->close();
                         self->readBody();
                     });
}

void Session::readBody() {
    if (parser_->is_done()) return onBody({});
    auto until = std::chrono::steady_clock::now() + core_.options.idleTimeout;
    if (const auto rate = core_.options.minBodyRate) {
        // The moment the bytes so far stop being enough: each byte buys 1/rate of a second.
        const auto earned = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(static_cast<double>(bodyBytes_) / static_cast<double>(rate)));
        until = std::min(until, bodyStarted_ + core_.options.bodyGrace + earned);
    }
    stream_.expires_at(until);
    beast_http::async_read_some(stream_, buffer_, *parser_, [self = shared_from_this()](error_code ec, std::size_t n) {
        if (ec) return self->onBody(ec);
        self->bodyBytes_ += n;
        self->readBody();
    });
}

void Session::onBody(error_code ec) {
    if (ec) return fail(ec);
    stream_.expires_never();  // the handler may hold the answer (a long poll)
    Request request = parser_->release();
    parser_.reset();
    const unsigned version = request.version();
    auto exchange = std::make_shared<Exchange>(weak_from_this(), remote_, version,
                                               request.keep_alive() && !core_.stopping(),
                                               request.method() == beast_http::verb::head, std::move(bodyShare_));
    try {
        core_.handler(std::move(request), Reply(exchange));
    } catch (...) {
        Reply(exchange).send(beast_http::status::internal_server_error);
    }
}

void Session::fail(error_code ec) {
    bodyShare_.reset();
    if (ec == beast_http::error::header_limit) return refuse(beast_http::status::request_header_fields_too_large);
    if (ec == beast_http::error::body_limit) return refuse(beast_http::status::payload_too_large);
    // A malformed request gets 400; a closed, reset or silent connection just ends.
    if (ec.category() == beast_http::make_error_code(beast_http::error::bad_target).category() &&
        ec != beast_http::error::end_of_stream && ec != beast_http::error::partial_message)
        return refuse(beast_http::status::bad_request);
    close();
}

const RequestHeader* Session::headerRead() const {
    if (parser_) return &parser_->get().base();
    if (header_ && header_->is_header_done()) return &header_->get().base();
    return nullptr;
}

void Session::refuse(beast_http::status status) {
    const RequestHeader* header = headerRead();
    Response res(status, 11);
    if (core_.options.refusal) {
        try {
            res = core_.options.refusal(Refusal{status, header, remote_, started_});
        } catch (...) {
            res = Response(status, 11);
        }
    }
    auto exchange = std::make_shared<Exchange>(weak_from_this(), remote_, header ? header->version() : 11, false,
                                               header && header->method() == beast_http::verb::head);
    parser_.reset();
    header_.reset();
    bodyShare_.reset();
    stream_.expires_never();
    Reply(std::move(exchange)).send(std::move(res));
}

void Session::write(beast_http::message_generator&& message, bool keepAlive) {
    if (closed_) return;
    outgoing_.emplace(std::move(message));
    keepAlive_ = keepAlive;
    writeSome();
}

void Session::writeSome() {
    error_code ec;
    const auto buffers = outgoing_->prepare(ec);
    if (ec) return close();
    stream_.expires_after(core_.options.idleTimeout);
    stream_.async_write_some(buffers, [self = shared_from_this()](error_code ec, std::size_t n) {
        if (ec || self->core_.stopping()) return self->close();
        self->outgoing_->consume(n);
        if (!self->outgoing_->is_done()) return self->writeSome();
        self->outgoing_.reset();
        if (!self->keepAlive_) return self->closeAfterAnswer();
        self->readHeader();
    });
}

// The client may still be sending a body that was refused. Closing with unread data would reset
// the connection, and a reset can destroy the answer before the client reads it; so stop sending
// and read what comes, for a moment.
void Session::closeAfterAnswer() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kDrainTime);
    drain();
}

void Session::drain() {
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(16 * 1024), [self = shared_from_this()](error_code ec, std::size_t) {
        if (ec || self->core_.stopping()) return self->close();
        self->drain();
    });
}

void Session::close() {
    if (closed_) return;
    closed_ = true;
    bodyShare_.reset();
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
    core_.forget(this);
}

}  // namespace detail

bool Reply::claim(detail::Exchange& exchange, ResponseHeader& header, Shape& shape) {
    auto session = exchange.session.lock();
    if (!session || exchange.sent.exchange(true)) return false;
    exchange.bodyShare.reset();
    const auto& decorate = session->core().options.decorate;
    if (decorate) decorate(header);
    shape = Shape{exchange.version, exchange.keepAlive, exchange.head};
    return true;
}

void Reply::deliver(detail::Exchange& exchange, beast_http::message_generator&& message) {
    auto session = exchange.session.lock();
    if (!session) return;
    net::post(session->executor(), [session, message = std::move(message), keepAlive = exchange.keepAlive]() mutable {
        session->write(std::move(message), keepAlive);
    });
}

const std::string& Reply::remote() const { return exchange_->remote; }

void Reply::send(beast_http::status status, std::string body, std::string_view contentType) {
    Response res(status, 11);
    if (!body.empty()) res.set(beast_http::field::content_type, contentType);
    res.body() = std::move(body);
    send(std::move(res));
}

Result<std::unique_ptr<Server>> Server::Start(Options options, Handler handler) {
    const std::string where = options.address + ":" + std::to_string(options.port);
    error_code ec;
    const auto address = net::ip::make_address(options.address, ec);
    if (ec) return fail("неверный адрес для приёма соединений: " + options.address);
    auto core = std::make_unique<detail::Core>(std::move(options), std::move(handler));
    ec = core->listen(tcp::endpoint(address, core->options.port));
    if (ec == net::error::address_in_use && core->options.freePortIfTaken && core->options.port != 0)
        ec = core->listen(tcp::endpoint(address, 0));
    if (ec == net::error::address_in_use) return fail("адрес " + where + " уже занят другой программой");
    if (ec)
        return fail("не удалось открыть адрес " + where + ": " +
                    (ec.category() == boost::system::system_category() ? systemReason(ec.value()) : ec.message()));
    core->run();
    return std::unique_ptr<Server>(new Server(std::move(core)));
}

Server::Server(std::unique_ptr<detail::Core> core) : core_(std::move(core)) {}

Server::~Server() { stop(); }

std::uint16_t Server::port() const { return core_->port; }

void Server::stop() { core_->stop(); }

}  // namespace uk::http

/*
 * Sends HTTP requests to a test server in several ways. Client::send keeps one Beast connection
 * open across calls and reconnects once when a write or a read throws. Client::raw and
 * Client::sendExpecting each open a fresh plain socket, send their bytes as given, then parse what
 * comes back. RawConnection keeps such a socket open across several sends and reads. Plain sockets
 * come from connectTo, which sets a 20-second receive timeout and can bind a source address first.
 * readAnswer carries any bytes past one answer into the next read.
 */
#include "server/tests/support/http_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace uk::server::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bh = boost::beast::http;
using tcp = net::ip::tcp;

namespace {

// ::send may take only part of the bytes, so the loop goes on until all are written. MSG_NOSIGNAL
// turns writing to a closed peer into an error instead of SIGPIPE. A result of zero or less gives
// false.
bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// One answer from `fd`, starting with the bytes in `pending`, which keeps whatever follows it.
// Nothing when the connection ends or goes silent first.
std::optional<Answer> readAnswer(int fd, std::string& pending) {
    bh::response_parser<bh::string_body> parser;
    // eager makes put parse body bytes in the same call as the header, instead of stopping once
    // the header is done.
    parser.eager(true);
    // 128u << 20 is 134,217,728 bytes; a longer body makes put fail, and the answer is then
    // nothing.
    parser.body_limit(128u << 20);
    boost::system::error_code ec;
    for (;;) {
        while (!pending.empty() && !parser.is_done()) {
            const auto used = parser.put(net::buffer(pending), ec);
            // need_more only means the parser wants more bytes, so it is cleared instead of being
            // treated as a failure.
            if (ec == bh::error::need_more) ec = {};
            if (ec) return std::nullopt;
            // Dropping only the consumed bytes leaves anything after a finished answer in pending
            // for the next call.
            pending.erase(0, used);
            // Zero bytes used means the parser is stuck on an incomplete piece, so more bytes must
            // come from the socket.
            if (used == 0) break;
        }
        if (parser.is_done()) break;
        char buffer[65536];
        const auto n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero means the server closed the connection; a negative result covers errors and the 20
        // s timeout. put_eof still completes an answer whose body runs to the close.
        if (n <= 0) {
            parser.put_eof(ec);
            if (ec || !parser.is_done()) return std::nullopt;
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
    }
    return Answer{static_cast<int>(parser.get().result_int()), std::move(parser.get().body())};
}

// Plain sockets here: Asio's blocking reads wait on poll() and would ignore SO_RCVTIMEO.
// Connected, with a 20 s receive timeout; -1 on failure.
int connectTo(const std::string& host, std::uint16_t port, const std::string& source) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const timeval wait{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const auto addressOf = [](const std::string& name, std::uint16_t number) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(number);
        ::inet_pton(AF_INET, name.c_str(), &address.sin_addr);
        return address;
    };
    // Port 0 lets the system choose the local port; only the source address is fixed.
    const auto from = addressOf(source, 0);
    const auto to = addressOf(host, port);
    // The bind happens only when a source address is given, and it must come before connect. The
    // socket is closed on either failure.
    if ((!source.empty() && ::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string Answer::errorCode() const {
    // Gives "" when the body is not a JSON object or has no "error" member; otherwise error.code,
    // or "" if that is absent.
    const auto parsed = json();
    if (!parsed.is_object() || !parsed.contains("error")) return {};
    return parsed["error"].value("code", "");
}

struct Client::Connection {
    net::io_context io;
    tcp::socket socket{io};
    beast::flat_buffer buffer;

    Connection(const std::string& host, std::uint16_t port, const std::string& source) {
        tcp::resolver resolver(io);
        // ec starts as host_not_found, so a resolve that yields no endpoints throws that error.
        // Otherwise each endpoint is tried in turn, closing the previous attempt's socket first.
        boost::system::error_code ec = net::error::host_not_found;
        for (const auto& entry : resolver.resolve(host, std::to_string(port))) {
            socket.close(ec);
            socket.open(entry.endpoint().protocol());
            if (!source.empty()) socket.bind({net::ip::make_address(source), 0});
            socket.connect(entry.endpoint(), ec);
            if (!ec) break;
        }
        if (ec) throw boost::system::system_error(ec);
        // Turns off Nagle's delay so small requests go out at once.
        socket.set_option(tcp::no_delay(true));
    }

    Answer read() {
        // The buffer is a member, so bytes read past one answer stay for the next read on this
        // connection. bh::read throws on failure, and send catches that.
        bh::response_parser<bh::string_body> parser;
        parser.body_limit(128u << 20);
        bh::read(socket, buffer, parser);
        return Answer{static_cast<int>(parser.get().result_int()), std::move(parser.get().body())};
    }
};

Client::Client(std::string host, std::uint16_t port, std::string source)
    : host_(std::move(host)), port_(port), source_(std::move(source)) {}

Client::~Client() = default;
Client::Client(Client&&) noexcept = default;

Answer Client::send(std::string_view method, std::string_view target, std::string_view body,
                    std::string_view credential) {
    bh::request<bh::string_body> request(bh::string_to_verb(method), target, 11);
    request.set(bh::field::host, host_);
    if (!credential.empty()) request.set(bh::field::authorization, "Bearer " + std::string(credential));
    if (!body.empty()) {
        request.set(bh::field::content_type, "application/json");
        request.body() = std::string(body);
    }
    // set replaces a field of the same name, so headers_ come last and can override Host,
    // Authorization or Content-Type.
    for (const auto& [name, value] : headers_) request.set(name, value);
    request.keep_alive(true);
    // Sets Content-Length from the body, or leaves no body at all when it is empty.
    request.prepare_payload();
    // The server may close a kept-alive connection between calls, so one failed attempt drops the
    // connection and tries again on a new one. If both attempts fail, a default Answer comes back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (!connection_) connection_ = std::make_unique<Connection>(host_, port_, source_);
            bh::write(connection_->socket, request);
            auto answer = connection_->read();
            return answer;
        } catch (const std::exception&) {
            connection_.reset();
        }
    }
    return Answer{};
}

Answer Client::sendJson(std::string_view method, std::string_view target, const nlohmann::json& body,
                        std::string_view credential) {
    // dump produces a temporary string; send copies what it needs into the request before that
    // string goes away.
    return send(method, target, std::string_view(body.dump()), credential);
}

int Client::openSocket() const { return connectTo(host_, port_, source_); }

RawConnection::RawConnection(const std::string& host, std::uint16_t port, const std::string& source)
    : fd_(connectTo(host, port, source)) {
    if (fd_ < 0) throw std::runtime_error("cannot connect to " + host + ":" + std::to_string(port));
}

RawConnection::~RawConnection() { ::close(fd_); }

bool RawConnection::send(std::string_view bytes) { return sendAll(fd_, bytes); }

// Failure, or a connection that ends before a whole answer, gives a default Answer.
Answer RawConnection::read() { return readAnswer(fd_, pending_).value_or(Answer{}); }

// Reads one byte at a time and throws away any data until the connection ends. Zero bytes (an
// orderly close) and ECONNRESET both count as closed by the server. Any other error, including the
// receive timeout, gives false, and EINTR retries.
bool RawConnection::closedByServer() {
    char byte;
    for (;;) {
        const auto n = ::recv(fd_, &byte, 1, 0);
        if (n == 0) return true;
        if (n < 0 && errno != EINTR) return errno == ECONNRESET;
    }
}

// Sends the bytes unchanged and reads until the server closes or the timeout, then parses only the
// first answer in what arrived. A default Answer comes back if no complete header was received.
Answer Client::raw(std::string_view bytes) {
    const int fd = openSocket();
    if (fd < 0) return Answer{};
    std::string received;
    if (sendAll(fd, bytes)) {
        char buffer[65536];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);

    bh::response_parser<bh::string_body> parser;
    parser.eager(true);
    boost::system::error_code ec;
    net::const_buffer rest(received.data(), received.size());
    while (rest.size() > 0 && !parser.is_done()) {
        const auto used = parser.put(rest, ec);
        if (ec == bh::error::need_more) ec = {};
        if (ec || used == 0) break;
        rest += used;
    }
    // An answer whose body has no length ends with the connection, so end-of-input completes it.
    if (!ec && !parser.is_done()) parser.put_eof(ec);
    if (ec || !parser.is_header_done()) return Answer{};
    return Answer{static_cast<int>(parser.get().result_int()), std::move(parser.get().body())};
}

// Sends only the head with "Expect: 100-continue" and waits. If the first answer is 100, it sends
// the body and reads the final answer; any other first status is itself the answer, and the body
// is never sent. out.first records that first status either way.
Client::Expected Client::sendExpecting(std::string_view method, std::string_view target, std::string_view body,
                                       std::string_view credential) {
    Expected out;
    const int fd = openSocket();
    if (fd < 0) return out;
    std::string head = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: " + host_ + "\r\n";
    if (!credential.empty()) head += "Authorization: Bearer " + std::string(credential) + "\r\n";
    for (const auto& [name, value] : headers_) head += name + ": " + value + "\r\n";
    // Content-Length already names the body's size even though the body follows only after the
    // 100; "Connection: close" makes the server end the socket after its answer.
    head += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nExpect: 100-continue\r\nConnection: close\r\n\r\n";
    std::string pending;
    if (sendAll(fd, head)) {
        if (auto first = readAnswer(fd, pending)) {
            out.first = first->status;
            if (first->status != 100) {
                out.answer = std::move(*first);
            } else if (sendAll(fd, body)) {
                if (auto answer = readAnswer(fd, pending)) out.answer = std::move(*answer);
            }
        }
    }
    ::close(fd);
    return out;
}

}  // namespace uk::server::test

#include "server/tests/support/http_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace uk::server::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bh = boost::beast::http;
using tcp = net::ip::tcp;

std::string Answer::errorCode() const {
    const auto parsed = json();
    if (!parsed.is_object() || !parsed.contains("error")) return {};
    return parsed["error"].value("code", "");
}

struct Client::Connection {
    net::io_context io;
    tcp::socket socket{io};
    beast::flat_buffer buffer;

    Connection(const std::string& host, std::uint16_t port) {
        tcp::resolver resolver(io);
        net::connect(socket, resolver.resolve(host, std::to_string(port)));
        socket.set_option(tcp::no_delay(true));
    }

    Answer read() {
        bh::response_parser<bh::string_body> parser;
        parser.body_limit(128u << 20);
        bh::read(socket, buffer, parser);
        return Answer{static_cast<int>(parser.get().result_int()), std::move(parser.get().body())};
    }
};

Client::Client(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}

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
    for (const auto& [name, value] : headers_) request.set(name, value);
    request.keep_alive(true);
    request.prepare_payload();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (!connection_) connection_ = std::make_unique<Connection>(host_, port_);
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
    return send(method, target, std::string_view(body.dump()), credential);
}

// Plain sockets here: Asio's blocking reads wait on poll() and would ignore SO_RCVTIMEO.
Answer Client::raw(std::string_view bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return Answer{};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    ::inet_pton(AF_INET, host_.c_str(), &address.sin_addr);
    const timeval wait{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string received;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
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
    if (!ec && !parser.is_done()) parser.put_eof(ec);
    if (ec || !parser.is_header_done()) return Answer{};
    return Answer{static_cast<int>(parser.get().result_int()), std::move(parser.get().body())};
}

}  // namespace uk::server::test

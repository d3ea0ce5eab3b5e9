#pragma once
// A plain HTTP client over a real loopback socket: requests are written as raw text, so a test
// can send what no browser would (odd Host headers, several of them, bad paths).
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace uk::test {

namespace bh = boost::beast::http;
using Answer = bh::response<bh::string_body>;

class Connection {
public:
    explicit Connection(std::uint16_t port) : stream_(ioc_) {
        stream_.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    }

    void write(std::string_view raw) { boost::asio::write(stream_.socket(), boost::asio::buffer(raw)); }

    // Throws when the connection ends or breaks before a whole answer came, or after 10 s of
    // silence (a server that never answers fails the test instead of hanging it).
    Answer read(bool head = false) {
        bh::response_parser<bh::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        parser.skip(head);  // an answer to HEAD has a Content-Length but no body
        boost::system::error_code result;
        stream_.expires_after(std::chrono::seconds(10));
        bh::async_read(stream_, buffer_, parser, [&](boost::system::error_code ec, std::size_t) { result = ec; });
        run();
        if (result) throw boost::system::system_error(result);
        return parser.release();
    }

    Answer ask(std::string_view raw, bool head = false) {
        write(raw);
        return read(head);
    }

    // True when the server closes the connection with nothing more to read (within 10 s).
    bool closedByServer() {
        char byte;
        boost::system::error_code result;
        std::size_t n = 0;
        stream_.expires_after(std::chrono::seconds(10));
        stream_.async_read_some(boost::asio::buffer(&byte, 1), [&](boost::system::error_code ec, std::size_t got) {
            result = ec;
            n = got;
        });
        run();
        return n == 0 && (result == boost::asio::error::eof || result == boost::asio::error::connection_reset);
    }

private:
    void run() {
        ioc_.restart();
        ioc_.run();
    }

    boost::asio::io_context ioc_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
};

// A request in raw text; without a host there is no Host header. `extra` holds whole header lines.
inline std::string request(std::string_view method, std::string_view target, std::optional<std::string_view> host,
                           std::string_view extra = {}) {
    std::string raw = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\n";
    if (host) raw += "Host: " + std::string(*host) + "\r\n";
    raw += std::string(extra) + "\r\n";
    return raw;
}

}  // namespace uk::test

#pragma once
// A plain HTTP/1.1 client over one kept-alive loopback connection, for the tests and the bench.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace uk::server::test {

struct Answer {
    int status = 0;  // 0: no answer (the connection failed)
    std::string body;
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
    std::string errorCode() const;
};

// One connection written and read by hand, for requests sent in pieces.
class RawConnection {
public:
    // `source`: the local address to connect from; empty: any. Throws when it cannot connect.
    RawConnection(const std::string& host, std::uint16_t port, const std::string& source = {});
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False when the connection broke.
    bool send(std::string_view bytes);
    // The next answer (an interim 100 too); status 0 when the connection ended or stayed silent
    // for 20 seconds first.
    Answer read();
    // True when the server closed the connection (whatever it still sent is skipped); false when
    // it was still open after 20 seconds of silence.
    bool closedByServer();

private:
    int fd_ = -1;
    std::string pending_;
};

class Client {
public:
    // `source`: the local address to connect from; empty: any.
    Client(std::string host, std::uint16_t port, std::string source = {});
    ~Client();
    Client(Client&&) noexcept;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // `credential` empty: no Authorization header. Reconnects once when the kept connection was
    // closed by the server.
    Answer send(std::string_view method, std::string_view target, std::string_view body = {},
                std::string_view credential = {});
    Answer sendJson(std::string_view method, std::string_view target, const nlohmann::json& body,
                    std::string_view credential = {});

    // Sent with every later request.
    void setHeader(std::string name, std::string value) { headers_[std::move(name)] = std::move(value); }

    // Writes the bytes as they are on a new connection and reads until it closes: for requests the
    // class above cannot make (a body announced but never sent; ask for "Connection: close").
    // Gives up after 20 seconds of silence, so a server that waits for the body fails the test
    // instead of hanging it.
    Answer raw(std::string_view bytes);

    // On a new connection, sends the header with "Expect: 100-continue" and the body only after
    // the server's 100. Gives the status of the first answer (100, or a refusal) and the final one.
    struct Expected {
        int first = 0;
        Answer answer;
    };
    Expected sendExpecting(std::string_view method, std::string_view target, std::string_view body,
                           std::string_view credential = {});

private:
    struct Connection;
    int openSocket() const;  // connected, with a 20 s receive timeout; -1 on failure
    std::string host_;
    std::uint16_t port_;
    std::string source_;
    std::map<std::string, std::string> headers_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace uk::server::test

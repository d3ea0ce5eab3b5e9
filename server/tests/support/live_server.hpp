#pragma once
// The API on a real loopback socket inside the test process, with a clock the test moves and the
// log lines kept for inspection.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/src/api/api.hpp"
#include "server/src/http/http_front.hpp"
#include "server/tests/support/backends.hpp"
#include "server/tests/support/http_client.hpp"

namespace uk::server::test {

// The header a proxy would set; the tests set it to act as different clients.
inline constexpr const char* kClientHeader = "X-Real-IP";

class LiveServer {
public:
    // `clientAddressHeader` empty: the server is not behind a proxy.
    explicit LiveServer(Backend backend = Backend::Sqlite, ApiSettings settings = {},
                        std::string clientAddressHeader = kClientHeader, ConnectionLimits limits = {});
    ~LiveServer();

    // `source`: the client's own loopback address (any of 127/8), as a different client would have.
    Client client(std::string source = {}) const { return Client("127.0.0.1", front_->port(), std::move(source)); }
    std::uint16_t port() const { return front_->port(); }
    Storage& storage() { return *store_.storage; }
    std::int64_t now() const { return now_.load(); }
    void advance(std::int64_t ms) { now_ += ms; }
    std::vector<std::string> logLines() const;
    // For looking straight at the store (rawQuery, the SQLite store's folder).
    const TestStore& store() const { return store_; }

private:
    TempFolder folder_;
    TestStore store_;
    std::atomic<std::int64_t> now_{1'700'000'000'000};
    std::unique_ptr<Api> api_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::unique_ptr<Front> front_;
};

}  // namespace uk::server::test

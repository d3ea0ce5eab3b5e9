#pragma once
// Pairing packages waiting for the other device: in memory only, for 15 minutes, given out once.
// The package is sealed under a key made from the code, and the server sees only the code's hash.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/src/clock.hpp"

namespace uk::server {

class PairingBox {
public:
    static constexpr std::int64_t kLifetimeMs = 15 * 60 * 1000;

    PairingBox(Clock clock, std::size_t capacity) : clock_(std::move(clock)), capacity_(capacity) {}

    enum class Put { Stored, Exists, Full };
    Put put(const std::string& hash, std::string package);
    // The package, removed as it is given; nothing when unknown, already taken or expired.
    std::optional<std::string> take(const std::string& hash);

private:
    struct Entry {
        std::string package;
        std::int64_t expiresAt;
    };
    void dropExpired(std::int64_t now);

    const Clock clock_;
    const std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    // Every entry lives equally long, so insertion order is expiry order.
    std::deque<std::pair<std::int64_t, std::string>> order_;
};

}  // namespace uk::server

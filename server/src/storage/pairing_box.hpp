#pragma once
// Pairing packages waiting for the other device, in this process's memory: for a store that only
// one process uses, so nothing of them touches a disk. Each is given out once, until it expires.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/src/storage/storage.hpp"

namespace uk::server {

class PairingBox {
public:
    PairingBox() = default;

    PairingPut put(const std::string& id, std::string package, std::int64_t nowMs, std::int64_t expiresAt,
                   std::size_t capacity);
    // The package, removed as it is given; nothing when unknown, already taken or expired.
    std::optional<std::string> take(const std::string& id, std::int64_t nowMs);

private:
    struct Entry {
        std::string package;
        std::int64_t expiresAt;
    };
    void dropExpired(std::int64_t nowMs);

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    // In the order they came, which is the order they expire when every entry lives equally long;
    // an entry is also checked itself, so one out of that order is never given late.
    std::deque<std::pair<std::int64_t, std::string>> order_;
};

}  // namespace uk::server

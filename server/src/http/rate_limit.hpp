#pragma once
// At most `limit` requests per client address in each window; the counts live in memory.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/src/clock.hpp"

namespace uk::server {

class RateLimit {
public:
    RateLimit(Clock clock, std::size_t limit, std::int64_t windowMs)
        : clock_(std::move(clock)), limit_(limit), windowMs_(windowMs) {}

    // Counts the request; false when the address is over its limit in the current window.
    bool allow(const std::string& address);

private:
    struct Window {
        std::int64_t start;
        std::size_t count;
    };

    const Clock clock_;
    const std::size_t limit_;
    const std::int64_t windowMs_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

}  // namespace uk::server

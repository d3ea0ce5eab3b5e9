#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace uk::server {

// Milliseconds since the epoch; tests pass their own.
using Clock = std::function<std::int64_t()>;

inline std::int64_t systemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace uk::server

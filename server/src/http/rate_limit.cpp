#include "server/src/http/rate_limit.hpp"

namespace uk::server {

namespace {
// Past this many addresses the finished windows are swept, so memory stays bounded.
constexpr std::size_t kSweepAt = 10000;
}  // namespace

bool RateLimit::allow(const std::string& address) {
    const auto now = clock_();
    std::lock_guard lock(mutex_);
    if (windows_.size() >= kSweepAt) {
        for (auto it = windows_.begin(); it != windows_.end();)
            it = now - it->second.start >= windowMs_ ? windows_.erase(it) : std::next(it);
    }
    auto& window = windows_.try_emplace(address, Window{now, 0}).first->second;
    if (now - window.start >= windowMs_) window = Window{now, 0};
    if (window.count >= limit_) return false;
    ++window.count;
    return true;
}

}  // namespace uk::server

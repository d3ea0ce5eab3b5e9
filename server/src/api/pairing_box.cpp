/*
 * Keeps pairing packages keyed by hash in a map, with a queue of (expiry, hash) beside it. Each
 * put and take first drops whatever has expired, under the lock, so stale packages leave only when
 * the box is next used.
 */
#include "server/src/api/pairing_box.hpp"

namespace uk::server {

void PairingBox::dropExpired(std::int64_t now) {
    // Pops in queue order. A package put at 1000 ms expires at 901000 and is already gone for a
    // call at exactly that time.
    while (!order_.empty() && order_.front().first <= now) {
        const auto found = entries_.find(order_.front().second);
        // A hash taken and posted again has a later expiry than this queue entry.
        if (found != entries_.end() && found->second.expiresAt <= now) entries_.erase(found);
        order_.pop_front();
    }
}

PairingBox::Put PairingBox::put(const std::string& hash, std::string package) {
    const auto now = clock_();
    std::lock_guard lock(mutex_);
    dropExpired(now);
    // An existing hash is reported before a full box: the caller sees Exists even at capacity, and
    // the stored package stays as it was.
    if (entries_.count(hash)) return Put::Exists;
    if (entries_.size() >= capacity_) return Put::Full;
    entries_.emplace(hash, Entry{std::move(package), now + kLifetimeMs});
    order_.emplace_back(now + kLifetimeMs, hash);
    return Put::Stored;
}

std::optional<std::string> PairingBox::take(const std::string& hash) {
    const auto now = clock_();
    std::lock_guard lock(mutex_);
    dropExpired(now);
    const auto found = entries_.find(hash);
    if (found == entries_.end()) return std::nullopt;
    auto package = std::move(found->second.package);
    entries_.erase(found);
    return package;
}

}  // namespace uk::server

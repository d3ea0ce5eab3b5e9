/*
 * Keeps pairing packages under one mutex: a map by id, plus a queue of (expiry, id) pairs that
 * every put and take walks from the front first, dropping packages whose time has passed before it
 * does its own work.
 */
#include "server/src/storage/pairing_box.hpp"

namespace uk::server {

void PairingBox::dropExpired(std::int64_t nowMs) {
    while (!order_.empty() && order_.front().first <= nowMs) {
        const auto found = entries_.find(order_.front().second);
        // An id taken and left again has a later expiry than this queue entry.
        if (found != entries_.end() && found->second.expiresAt <= nowMs) entries_.erase(found);
        order_.pop_front();
    }
}

PairingPut PairingBox::put(const std::string& id, std::string package, std::int64_t nowMs, std::int64_t expiresAt,
                           std::size_t capacity) {
    std::lock_guard lock(mutex_);
    dropExpired(nowMs);
    if (const auto found = entries_.find(id); found != entries_.end()) {
        // A live package under this id is never replaced. An expired one is cleared so the id can
        // be used again.
        if (found->second.expiresAt > nowMs) return PairingPut::Exists;
        entries_.erase(found);
    }
    // Only packages left after the sweep above count toward capacity, so expired ones never fill
    // the box.
    if (entries_.size() >= capacity) return PairingPut::Full;
    entries_.emplace(id, Entry{std::move(package), expiresAt});
    order_.emplace_back(expiresAt, id);
    return PairingPut::Stored;
}

std::optional<std::string> PairingBox::take(const std::string& id, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    dropExpired(nowMs);
    const auto found = entries_.find(id);
    if (found == entries_.end()) return std::nullopt;
    // Caught here when its queue entry sits behind a later expiry that the sweep has not reached
    // yet.
    if (found->second.expiresAt <= nowMs) {
        entries_.erase(found);
        return std::nullopt;
    }
    auto package = std::move(found->second.package);
    entries_.erase(found);
    return package;
}

}  // namespace uk::server

/*
 * Turns a client address into a per-day key. keyOf uses the salt cached for the current day
 * number; on a new day it asks the store, offering a fresh random salt. It keeps whatever salt the
 * store returns, then hashes salt, "|" and address.
 */
#include "server/src/api/address_key.hpp"

#include <sodium.h>

#include <stdexcept>

#include "common/hash.hpp"

namespace uk::server {

namespace {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

std::string freshSalt() {
    // A function-local static, so sodium_init runs once even with many threads.
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("libsodium did not start");
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

}  // namespace

Result<std::string> AddressKeys::keyOf(std::string_view address, std::int64_t nowMs) {
    const auto day = nowMs / kDayMs;
    std::string salt;
    {
        std::lock_guard lock(mutex_);
        if (day_ == day) salt = salt_;
    }
    if (salt.empty()) {
        auto stored = storage_.daySalt(day, freshSalt());
        if (!stored) return stored.error();
        salt = std::move(stored).value();
        std::lock_guard lock(mutex_);
        day_ = day;
        salt_ = salt;
    }
    return hashOf(salt + "|" + std::string(address));
}

}  // namespace uk::server

#pragma once
// Students' requests are counted per address, in the store, so every process counts together. The
// store keeps no address: it keeps SHA-256 of the day's salt and the address. The salt is made by
// whichever process asks first on a day, lives in the store (so all processes hash alike) and is
// swept after the next day, after which no count can be tied to an address any more.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "server/src/storage/storage.hpp"

namespace uk::server {

class AddressKeys {
public:
    explicit AddressKeys(Storage& storage) : storage_(storage) {}

    // Safe to call from many threads at once.
    Result<std::string> keyOf(std::string_view address, std::int64_t nowMs);

private:
    Storage& storage_;
    std::mutex mutex_;
    std::int64_t day_ = -1;
    std::string salt_;
};

}  // namespace uk::server

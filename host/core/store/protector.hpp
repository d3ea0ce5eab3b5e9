#pragma once
// Seals values for the current user of this computer: a random 32-byte key lives in the desktop
// keyring, and a value is sealed with it (libsodium secret box). Without the keyring nothing is
// sealed or opened: there is no fallback that would leave a secret in the clear.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "host/core/desktop/keyring.hpp"

namespace uk {

class Protector {
public:
    // `keyring` null: this desktop has none, and every call says so.
    explicit Protector(Keyring* keyring) : keyring_(keyring) {}

    // Nonce followed by the box; empty in, empty out, without asking the keyring.
    Result<std::string> protect(std::string_view plain);
    Result<std::string> unprotect(std::string_view sealed);

    // The name of the keyring entry that holds the key.
    static constexpr const char* keyName = "protection-key";

private:
    Result<std::string> key(bool create);

    Keyring* keyring_;
    std::mutex mutex_;
    std::optional<std::string> key_;  // read once, kept for the run
};

}  // namespace uk

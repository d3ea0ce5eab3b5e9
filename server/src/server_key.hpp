#pragma once
// The server's own secret: 32 random bytes in a file that every process over one database reads.
// Keys for each use are derived from it, so a copy of the database alone tests nothing offline.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace uk::server {

class ServerKey {
public:
    // Reads the key from `file`, or makes it there (mode 0600) when the file is missing. Processes
    // starting at the same moment all end with the one key that was made first.
    static Result<ServerKey> LoadOrCreate(const std::filesystem::path& file);

    // A 32-byte key for one use; different uses never share a key.
    std::string derive(std::string_view use) const;

private:
    explicit ServerKey(std::string bytes) : bytes_(std::move(bytes)) {}
    std::string bytes_;
};

// HMAC-SHA-256 of `text` under `key`, as 64 lower-case hexadecimal digits.
std::string keyedHash(std::string_view key, std::string_view text);

}  // namespace uk::server

#pragma once
// The signed description of a new version that the product's site publishes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace uk {

// Only the first this many bytes of an answer are read as the description.
inline constexpr std::size_t kManifestCap = 65536;

struct UpdateManifest {
    std::string version;
    std::string url;
    std::string sha256;   // lower case
    std::string expires;  // "2027-01-31T00:00:00Z": after it the description is stale
    std::string notes;    // not signed
    std::string date;     // not signed
};

struct ManifestCheck {
    std::string_view releaseKey;  // the 32 bytes of the Ed25519 public key
    std::int64_t nowSeconds = 0;  // Unix time
    bool allowHttp = false;       // tests on loopback only
};

// The bytes the release key signs: a fixed tag, then version, sha256 (lower case), url and
// expires, each on its own line.
std::string manifestSignedText(const UpdateManifest& manifest);

// Decodes and checks an answer of the update site; the error is the sentence the user sees.
Result<UpdateManifest> readManifest(std::string_view body, const ManifestCheck& check);

// Unix time of an "expires" text, nothing when it is not of that exact shape.
std::optional<std::int64_t> expirySeconds(std::string_view text);

}  // namespace uk

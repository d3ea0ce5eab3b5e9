#pragma once
// The thin, checked pipe to the journal server: the page holds the protocol, this checks the
// address, the path and the method, sends, and hands back the status and the body.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace uk {

struct CloudAnswer {
    long status = 0;
    std::string body;
};

// Answers longer than this are refused, not cut: a cut journal must never pass for a short one.
constexpr std::size_t maxCloudAnswer = 64 * 1024 * 1024;

struct CloudClient {
    std::string Base;                  // the server's address from the product settings
    std::function<std::string()> Key;  // the account credential, empty when there is none
    std::chrono::milliseconds Timeout{120000};

    // Blocks; safe on any thread (it reads only its own fields).
    Result<CloudAnswer> Do(std::string_view method, std::string_view path, std::string_view body) const;
};

// http:// is allowed only to this computer itself: the host exactly 127.0.0.1, localhost or [::1].
bool isAllowedServerBase(std::string_view base);

// The account credential made from the sync key (Base64 of 32 bytes): Base64url of the first 32
// bytes of SHA-512 of a fixed label and the key. Empty for anything that is not such a key.
std::string accountCredential(std::string_view syncKeyBase64);

}  // namespace uk

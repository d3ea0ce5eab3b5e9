/*
 * Checks that a Bearer header carries a well-formed credential, returns that credential, and
 * derives an account id from it with hashOf.
 */
#include "server/src/api/credential.hpp"

#include <algorithm>

#include "common/hash.hpp"

namespace uk::server {

namespace {

bool isBase64UrlChar(char c) {
    // The URL-safe alphabet only: '+', '/' and '=' are all refused.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

bool isCredential(std::string_view text) {
    // 43 characters carry 258 bits: the last one holds 2 bits of the key and 4 zero bits.
    static constexpr std::string_view kLast = "AEIMQUYcgkosw048";
    return text.size() == 43 && std::all_of(text.begin(), text.end(), isBase64UrlChar) &&
           kLast.find(text.back()) != std::string_view::npos;
}

std::optional<std::string> credentialFrom(std::string_view authorization) {
    constexpr std::string_view kScheme = "Bearer ";
    // The scheme must match exactly, case and single space included; "bearer x" fails, and a
    // second space becomes part of the credential, which then fails the alphabet check.
    if (authorization.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    const auto credential = authorization.substr(kScheme.size());
    if (!isCredential(credential)) return std::nullopt;
    return std::string(credential);
}

// There is no lookup here: the id comes straight from hashOf of the credential text.
AccountId accountOf(std::string_view credential) { return hashOf(credential); }

}  // namespace uk::server

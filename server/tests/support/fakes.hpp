#pragma once
// What devices would send, made up for tests: the server never opens any of it.
#include <cstddef>
#include <string>

namespace uk::server::test {

// A credential as a device makes it: Base64url of 32 random bytes.
std::string newCredential();
// Base64 of `bytes` random bytes: stands for a sealed value of that size.
std::string sealedBlob(std::size_t bytes);
// 64 lower-case hex digits, like a pairing code's hash.
std::string newHash();

}  // namespace uk::server::test

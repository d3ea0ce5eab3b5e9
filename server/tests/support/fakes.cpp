/*
 * Produces random test inputs from libsodium's generator, encoded as a device would send them.
 * Credentials are unpadded URL-safe Base64 of 32 bytes (43 characters), blobs are standard padded
 * Base64, and hashes are 64 lower-case hex digits. Each value calls sodium_init first, because
 * randombytes_buf needs libsodium started; repeated calls to it are harmless.
 */
#include "server/tests/support/fakes.hpp"

#include <sodium.h>

#include <stdexcept>
#include <string>

namespace uk::server::test {

namespace {

std::string randomBytes(std::size_t n) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
    std::string bytes(n, '\0');
    randombytes_buf(bytes.data(), n);
    return bytes;
}

std::string base64(const std::string& bytes, int variant) {
    std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      variant);
    // sodium_base64_encoded_len counts the terminating zero, which is cut here. For example,
    // sealedBlob(1000) gives 1336 characters of text.
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

}  // namespace

std::string newCredential() { return base64(randomBytes(32), sodium_base64_VARIANT_URLSAFE_NO_PADDING); }

std::string sealedBlob(std::size_t bytes) { return base64(randomBytes(bytes), sodium_base64_VARIANT_ORIGINAL); }

std::string newHash() {
    const auto bytes = randomBytes(32);
    // Holds the 64 hex digits plus the zero that sodium_bin2hex writes after them; the zero is
    // dropped on the next line.
    std::string hex(65, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    hex.resize(64);
    return hex;
}

}  // namespace uk::server::test

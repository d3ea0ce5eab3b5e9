/*
 * Computes SHA-256 through OpenSSL, either whole or fed in pieces through Sha256Stream, and
 * returns it as lower-case hex; computes raw SHA-512 and Base64 in two alphabets through
 * libsodium. Each entry that ends in a libsodium call first runs initSodium, which initialises
 * libsodium once per process. Sha256Stream owns one OpenSSL digest context: it is set up in the
 * constructor, fed by add, and ended by hex.
 */
#include "common/hash.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <sodium.h>

namespace uk {

namespace {
void initSodium() {
    // A function-local static, so sodium_init runs once even with several threads; its result is
    // not checked.
    static const int ready = sodium_init();
    (void)ready;
}

std::string hexOf(const unsigned char (&digest)[SHA256_DIGEST_LENGTH]) {
    char hex[2 * SHA256_DIGEST_LENGTH + 1];
    // bin2hex writes 64 digits and a terminating zero for the 32 digest bytes, so the buffer has
    // 65 bytes and the string keeps only the 64 digits.
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex, 2 * SHA256_DIGEST_LENGTH);
}
}  // namespace

// OpenSSL's SHA-256 uses the processor's SHA instructions: about 8 times libsodium's speed here,
// and a journal save hashes the whole journal twice.
std::string hashOf(std::string_view bytes) {
    initSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    // The buffer is sized by libsodium's constant but filled by OpenSSL: this check keeps the two
    // sizes equal.
    static_assert(crypto_hash_sha256_BYTES == SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return hexOf(digest);
}

Sha256Stream::Sha256Stream() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr);
}

void Sha256Stream::add(std::string_view piece) { EVP_DigestUpdate(ctx_.get(), piece.data(), piece.size()); }

std::string Sha256Stream::hex() {
    initSodium();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // Ends the digest, so hex is meant to be called once, after the last add.
    EVP_DigestFinal_ex(ctx_.get(), digest, nullptr);
    return hexOf(digest);
}

std::string sha512Of(std::string_view bytes) {
    initSodium();
    std::string digest(crypto_hash_sha512_BYTES, '\0');
    crypto_hash_sha512(reinterpret_cast<unsigned char*>(digest.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return digest;
}

namespace {
std::string encodeWith(std::string_view bytes, int variant) {
    initSodium();
    // The length libsodium gives counts a terminating zero: 3 bytes in the standard variant give 4
    // characters plus 1.
    std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), variant);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}
}  // namespace

std::string encodeBase64(std::string_view bytes) { return encodeWith(bytes, sodium_base64_VARIANT_ORIGINAL); }

std::string encodeBase64Url(std::string_view bytes) {
    return encodeWith(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

namespace {
std::optional<std::string> decodeWith(std::string_view text, int variant) {
    initSodium();
    // Empty text decodes to no bytes without calling libsodium.
    if (text.empty()) return std::string();
    // Each 4 characters give at most 3 bytes, and the 3 extra bytes take an unpadded remainder: 6
    // characters get room for 6 bytes and decode to 4.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    const int rc = sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                                     text.size(), nullptr, &length, &end, variant);
    // With `end` given, libsodium stops quietly at the first foreign character: the whole text must be used.
    if (rc != 0 || end != text.data() + text.size()) return std::nullopt;
    bytes.resize(length);
    return bytes;
}
}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) { return decodeWith(text, sodium_base64_VARIANT_ORIGINAL); }

std::optional<std::string> decodeBase64Url(std::string_view text) {
    return decodeWith(text, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

}  // namespace uk

// The page seals with TweetNaCl; the same bytes must open with libsodium and come out of it
// alike, or a journal sealed on one kind of device would not open on another. The vectors are
// the page's own (web/test/fixtures/sealed.json, checked by web/test/seal.test.js).
#include <sodium.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "common/hash.hpp"
#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

using nlohmann::json;

// These overloads view a string's bytes as unsigned char for libsodium. The non-const one lets
// libsodium write into a string already sized for the output.
const auto* u8(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
auto* u8(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

json vectors() {
    // The path is resolved from this source file via __FILE__, so the fixture is found in the
    // source tree wherever the test binary runs.
    const auto file = std::filesystem::path(__FILE__).parent_path() / "../../web/test/fixtures/sealed.json";
    return json::parse(test::get(file));
}

// Turns a base64 JSON string into raw bytes.
std::string bytes(const json& v) { return decodeBase64(v.get<std::string>()).value(); }

TEST(SealVectors, ASealedValueIsTheSameBytesOnBothSides) {
    ASSERT_GE(sodium_init(), 0);
    const json v = vectors();
    const std::string key = bytes(v["key"]), nonce = bytes(v["nonce"]), plain = v["plain"];
    // The ciphertext is the plaintext plus the 16-byte MAC.
    std::string box(plain.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(u8(box), u8(plain), plain.size(), u8(nonce), u8(key));
    // The stored form is the nonce followed by the box.
    EXPECT_EQ(encodeBase64(nonce + box), v["sealed"]);

    const std::string sealed = bytes(v["sealed"]);
    // The leading 24 bytes are the nonce. For example, a 5-byte plaintext seals to 45 bytes and
    // opens back to 45 − 24 − 16 = 5.
    std::string opened(sealed.size() - 24 - crypto_secretbox_MACBYTES, '\0');
    // The call returns 0 only when the MAC verifies.
    ASSERT_EQ(crypto_secretbox_open_easy(u8(opened), u8(sealed) + 24, sealed.size() - 24, u8(sealed), u8(key)), 0);
    EXPECT_EQ(opened, plain);
}

TEST(SealVectors, TheTutorsBoxPairAndAnInboxItemAgree) {
    ASSERT_GE(sodium_init(), 0);
    const json v = vectors();
    // The box secret is the first 32 bytes of a SHA-512 over the prefix and the key bytes.
    const std::string secret = sha512Of("uk-box:" + bytes(v["key"])).substr(0, 32);
    std::string pub(crypto_box_PUBLICKEYBYTES, '\0');
    // Computes the Curve25519 public key for that secret, the same key a box keypair would hold.
    crypto_scalarmult_base(u8(pub), u8(secret));
    EXPECT_EQ(encodeBase64(pub), v["boxPublic"]);

    const std::string text = v["itemText"], nonce = bytes(v["item"]["nonce"]), eph = bytes(v["ephSecret"]);
    std::string boxed(text.size() + crypto_box_MACBYTES, '\0');
    // With a fixed nonce and fixed keys, sealing is deterministic, so the bytes must equal the
    // stored data.
    ASSERT_EQ(crypto_box_easy(u8(boxed), u8(text), text.size(), u8(nonce), u8(pub), u8(eph)), 0);
    EXPECT_EQ(encodeBase64(boxed), v["item"]["data"]);

    const std::string data = bytes(v["item"]["data"]), epk = bytes(v["item"]["epk"]);
    std::string opened(data.size() - crypto_box_MACBYTES, '\0');
    // Opening uses the item's ephemeral public key with the derived secret, the reverse of the
    // sealing above.
    ASSERT_EQ(crypto_box_open_easy(u8(opened), u8(data), data.size(), u8(nonce), u8(epk), u8(secret)), 0);
    EXPECT_EQ(opened, text);
}

}  // namespace
}  // namespace uk

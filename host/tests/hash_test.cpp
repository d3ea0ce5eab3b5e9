/*
 * Checks that hashOf gives SHA-256 as lower-case hex against fixed values, and that decodeBase64
 * accepts only padded standard Base64 and gives nullopt for anything else.
 */
#include "common/hash.hpp"

#include <gtest/gtest.h>

namespace uk {
namespace {

TEST(HashOf, IsSha256InLowerCaseHex) {
    EXPECT_EQ(hashOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hashOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Bytes after an embedded NUL are hashed too, so the three-byte string differs from "a".
    EXPECT_EQ(hashOf(std::string("a\0b", 3)), hashOf(std::string("a\0b", 3)));
    EXPECT_NE(hashOf(std::string("a\0b", 3)), hashOf("a"));
}

TEST(DecodeBase64, AcceptsOnlyTheStandardAlphabetWithPadding) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"aGVsbG8=", "hello"},
        {"0L7RgtGH0ZHRgg==", "отчёт"},
        {"+/8=", "\xfb\xff"},
        {"AAEC", std::string("\0\1\2", 3)},
        {"aGVsbG8", std::nullopt},     // padding missing
        {"aGVsbG8==", std::nullopt},   // one = too many
        {"-_8=", std::nullopt},        // URL alphabet
        {"aGVs bG8=", std::nullopt},   // blank inside
        {"aGVsbG8=\n", std::nullopt},  // anything after the end
        {"aGVsbG8=aGVs", std::nullopt},
        {"!!!!", std::nullopt},
    };
    // An empty text decodes to an empty string, which differs from the nullopt of a refusal.
    for (const auto& c : cases) EXPECT_EQ(decodeBase64(c.text), c.bytes) << '"' << c.text << '"';
}

}  // namespace
}  // namespace uk

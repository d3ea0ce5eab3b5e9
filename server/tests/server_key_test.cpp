// The server's key file: made once with the owner's rights alone, read again as it is, refused in
// Russian when it is not a key.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "common/testing/temp_folder.hpp"
#include "server/src/server_key.hpp"

namespace uk::server::test {
namespace {

using uk::test::TempFolder;

// LoadOrCreate makes the key file when it is absent and reads it back when it exists. Two loads of
// one file must derive equal bytes.
TEST(ServerKey, IsMadeWhenMissingAndReadAgainAfterwards) {
    TempFolder folder;
    const auto file = folder.path() / "server.key";
    auto made = ServerKey::LoadOrCreate(file);
    ASSERT_TRUE(made) << made.error().text;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Only the owner's read and write bits may be set. Group and others get nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto again = ServerKey::LoadOrCreate(file);
    ASSERT_TRUE(again) << again.error().text;
    // derive with the same label gives the same 32 bytes from both loads, so the file holds the
    // key unchanged. A different label gives different bytes.
    EXPECT_EQ(again.value().derive("pairing"), made.value().derive("pairing")) << "the same key";
    EXPECT_NE(made.value().derive("pairing"), made.value().derive("secrets")) << "one key per use";
    EXPECT_EQ(made.value().derive("pairing").size(), 32u);

    TempFolder other;
    auto another = ServerKey::LoadOrCreate(other.path() / "server.key");
    ASSERT_TRUE(another);
    EXPECT_NE(another.value().derive("pairing"), made.value().derive("pairing")) << "every new key is random";
    // The folder is checked so that making the key leaves no other file beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "server.key") << "nothing left beside it";
}

TEST(ServerKey, WhatIsNotAKeyIsRefused) {
    TempFolder folder;
    // An existing file that is not a key is refused, not replaced. The third case is 44
    // characters, the length of Base64 for 32 bytes (ceil(32/3) * 4 = 44), but its characters are
    // not Base64.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"too short", "AAAA\n"},
        {"not Base64", std::string(43, '!') + "=\n"},
    };
    // Each case overwrites the same path, so every check reads only that case's content.
    for (const auto& c : cases) {
        const auto file = folder.path() / "server.key";
        std::ofstream(file) << c.content;
        const auto read = ServerKey::LoadOrCreate(file);
        ASSERT_FALSE(read) << c.what;
        EXPECT_EQ(read.error().text, "файл ключа сервера " + file.string() +
                                         " повреждён: в нём должна быть одна строка Base64 из 32 байт")
            << c.what;
    }
    // A folder standing at the key's path gets its own message, not the message for a damaged
    // file.
    std::filesystem::create_directory(folder.path() / "folder.key");
    const auto folderKey = ServerKey::LoadOrCreate(folder.path() / "folder.key");
    ASSERT_FALSE(folderKey);
    EXPECT_NE(folderKey.error().text.find("на этом месте папка, а не файл"), std::string::npos)
        << folderKey.error().text;
    // The parent folder does not exist, and LoadOrCreate reports that it could not create the file
    // rather than making the folder.
    const auto nowhere = ServerKey::LoadOrCreate(folder.path() / "missing" / "server.key");
    ASSERT_FALSE(nowhere);
    EXPECT_NE(nowhere.error().text.find("не удалось создать файл ключа сервера"), std::string::npos)
        << nowhere.error().text;
}

// keyedHash gives 64 hex characters, that is 32 bytes. It changes with one character of the key or
// the text. The known-answer check pins it to HMAC-SHA-256 in lowercase hex, and shows that a
// 4-byte key is accepted.
TEST(ServerKey, AKeyedHashDependsOnTheKeyAndTheText) {
    const std::string a(32, 'a'), b(32, 'b');
    EXPECT_EQ(keyedHash(a, "hash"), keyedHash(a, "hash"));
    EXPECT_EQ(keyedHash(a, "hash").size(), 64u);
    EXPECT_NE(keyedHash(a, "hash"), keyedHash(b, "hash"));
    EXPECT_NE(keyedHash(a, "hash"), keyedHash(a, "hasH"));
    // RFC 4231, test case 2.
    EXPECT_EQ(keyedHash("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

}  // namespace
}  // namespace uk::server::test

/*
 * Tests two stores that keep one value per name, each value in its own file named after it, and
 * together fix the rules both share. Stash writes values as they are. Secrets writes only what a
 * Protector has sealed with a key that it gets from a Keyring. The fake keyring here lives in
 * memory, counts its reads and can be made to refuse every call. The fixture puts both stores
 * under one temporary folder and wires fake keyring, protector and secrets together in that order.
 */
#include "host/core/store/stash.hpp"

#include <gtest/gtest.h>

#include <map>

#include "common/hash.hpp"
#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// A keyring in memory; `refuse` makes every call fail as a missing or locked keyring does.
struct FakeKeyring : Keyring {
    // Holds what write stored, by name; read looks names up here.
    std::map<std::string, std::string> entries;
    std::optional<std::string> refuse;
    // Counts every read, refused ones too, so a test can prove that some path never reached the
    // keyring at all.
    int reads = 0;

    // An unknown name gives an empty optional, which is a success; only `refuse` gives a failure,
    // so absent and unreachable stay apart.
    Result<std::optional<std::string>> read(const std::string& name) override {
        ++reads;
        if (refuse) return fail(*refuse);
        const auto it = entries.find(name);
        if (it == entries.end()) return std::optional<std::string>();
        return std::optional<std::string>(it->second);
    }
    // Overwrites any earlier value under the same name.
    Status write(const std::string& name, const std::string& value) override {
        if (refuse) return fail(*refuse);
        entries[name] = value;
        return ok();
    }
};

// Members are built in the order they are declared: the keyring before the protector that points
// at it, and the protector before the secrets that use it.
struct StashTest : ::testing::Test {
    TempFolder tmp;
    fs::path data = tmp / "data";
    FakeKeyring keyring;
    Protector protector{&keyring};
    // Building the stores creates no folder; the tests below check that the folders appear only
    // when something is written.
    Stash stash{data / "stash"};
    Secrets secrets{data / "secrets", protector};
};

// The accepted names are lowercase ASCII letters, digits and hyphens, one to 40 of them. Every
// other name fails with the same text in both stores, for Set and for Get alike.
TEST_F(StashTest, NamesOutsideThePatternAreRefusedAndTouchNothing) {
    const std::string longest(40, 'a');
    for (const std::string& good : {std::string("sync-base"), std::string("a"), std::string("0-9"), longest}) {
        EXPECT_FALSE(stash.Set(good, "x")) << good;
        EXPECT_EQ(stash.Get(good).value(), "x") << good;
    }
    // The last name is built with an explicit length of 3 so that its NUL byte stays inside; a
    // plain literal would end at the NUL.
    const std::string bads[] = {"", "Sync", "a.b", "a/b", "../x", "я", "a b", std::string(41, 'a'), std::string("a\0b", 3)};
    for (const std::string& bad : bads) {
        for (const auto* store : {"stash", "secrets"}) {
            const bool isStash = std::string(store) == "stash";
            // A Status that tests true carries an error; an empty one means success.
            const Status set = isStash ? stash.Set(bad, "x") : secrets.Set(bad, "x");
            const Result<std::string> get = isStash ? stash.Get(bad) : secrets.Get(bad);
            ASSERT_TRUE(set) << bad;
            EXPECT_EQ(set->text, "неверное имя");
            ASSERT_FALSE(get.ok());
            EXPECT_EQ(get.error().text, "неверное имя");
        }
    }
    // Only the four good names left files behind.
    EXPECT_EQ(test::namesIn(data / "stash").size(), 4u);
    EXPECT_FALSE(fs::exists(data / "secrets"));
    // Name checking happens before any keyring call, even in Secrets.
    EXPECT_EQ(keyring.reads, 0) << "a bad name never reaches the keyring";
}

// An empty value means absent in both directions: Get of a missing name gives "", and Set with ""
// deletes the file.
TEST_F(StashTest, EmptyMeansAbsentBothWays) {
    EXPECT_EQ(stash.Get("never").value(), "");
    EXPECT_FALSE(fs::exists(data / "stash")) << "reading creates nothing";
    EXPECT_FALSE(stash.Set("device", "k1"));
    // Each value lies in the file "<name>.json" inside the store's folder.
    EXPECT_EQ(test::get(data / "stash" / "device.json"), "k1");
    // The folder gets mode 0700 and each file 0600.
    EXPECT_EQ(test::modeOf(data / "stash"), 0700u);
    EXPECT_EQ(test::modeOf(data / "stash" / "device.json"), 0600u);
    EXPECT_FALSE(stash.Set("device", ""));
    EXPECT_FALSE(fs::exists(data / "stash" / "device.json"));
    // A second delete of the same name still returns success.
    EXPECT_FALSE(stash.Set("device", "")) << "deleting what is gone succeeds";
    // A missing secret file reads as "" without asking the keyring, so the keyring is only needed
    // once a sealed file exists.
    EXPECT_EQ(secrets.Get("sync-key").value(), "");
    EXPECT_EQ(keyring.reads, 0) << "an absent secret needs no keyring";
}

// Builds at least 6 << 20 = 6291456 bytes of JSON with Cyrillic text, then adds a NUL and more
// text, so that a cut at the NUL or at some buffer size would show.
TEST_F(StashTest, AValueOfSeveralMegabytesComesBackUnchanged) {
    std::string big;
    for (int i = 0; big.size() < 6u << 20; ++i) big += "{\"id\":\"" + std::to_string(i) + "\",\"name\":\"Ученик «" + std::to_string(i) + "»\"},";
    big.push_back('\0');
    big += "конец";
    EXPECT_FALSE(stash.Set("sync-base", big));
    EXPECT_EQ(stash.Get("sync-base").value(), big);
    EXPECT_FALSE(secrets.Set("big", big));
    EXPECT_EQ(secrets.Get("big").value(), big);
}

// The key's text must not appear in the file. The file must be Base64 whose decoded bytes are the
// sealed value.
TEST_F(StashTest, SecretsLieOnDiskSealedAndOpenOnlyWithTheirKey) {
    const std::string key = "Q2xlYXJseSBhIHN5bmMga2V5IG9mIDMyIGJ5dGVzISE=";
    ASSERT_FALSE(secrets.Set("sync-key", key));
    const std::string onDisk = test::get(data / "secrets" / "sync-key.json");
    EXPECT_EQ(onDisk.find(key), std::string::npos);
    const auto sealed = decodeBase64(onDisk);
    ASSERT_TRUE(sealed) << "the file is Base64 of the sealed bytes";
    EXPECT_EQ(sealed->find("sync key"), std::string::npos);
    EXPECT_EQ(test::modeOf(data / "secrets"), 0700u);
    EXPECT_EQ(test::modeOf(data / "secrets" / "sync-key.json"), 0600u);
    EXPECT_EQ(secrets.Get("sync-key").value(), key);

    // Another user, or another computer: its own keyring, its own key.
    FakeKeyring otherKeyring;
    // A second protector with its own empty keyring stands for a different user or machine.
    Protector otherProtector(&otherKeyring);
    const Secrets other(tmp / "other", otherProtector);
    // This Set creates the other folder, which gives the copied file somewhere to go.
    ASSERT_FALSE(other.Set("mine", "x"));
    fs::copy_file(data / "secrets" / "sync-key.json", tmp / "other" / "sync-key.json");
    const auto copied = other.Get("sync-key");
    ASSERT_FALSE(copied.ok());
    // A file sealed under a different key fails with an error about opening, not with "".
    EXPECT_NE(copied.error().text.find("не открывается"), std::string::npos) << copied.error().text;

    // A file that is not valid Base64 fails on Get; it does not read as absent.
    test::put(data / "secrets" / "damaged.json", "это не base64");
    ASSERT_FALSE(secrets.Get("damaged").ok());
}

TEST_F(StashTest, WithoutAKeyringNothingIsStoredAndNothingReadsAsAbsent) {
    ASSERT_FALSE(secrets.Set("sync-key", "ключ"));
    // From here on every keyring call fails with this text.
    keyring.refuse = "связка ключей заперта";

    // A fresh start: the key is not yet in memory, and the keyring refuses.
    Protector locked(&keyring);
    const Secrets again(data / "secrets", locked);
    const auto read = again.Get("sync-key");
    // The keyring's own error text comes back unchanged.
    ASSERT_FALSE(read.ok()) << "a locked keyring must not look like a missing secret";
    EXPECT_EQ(read.error().text, "связка ключей заперта");
    const auto before = test::get(data / "secrets" / "sync-key.json");
    // Set fails as well, and the file sealed earlier keeps its bytes.
    ASSERT_TRUE(again.Set("sync-key", "другой"));
    EXPECT_EQ(test::get(data / "secrets" / "sync-key.json"), before) << "a failed protect writes nothing";

    // With no keyring at all, Set fails with a message naming the keyring and creates no folder.
    Protector none(nullptr);
    const Secrets nowhere(tmp / "nowhere", none);
    const Status set = nowhere.Set("caldav", "{\"pass\":\"p\"}");
    ASSERT_TRUE(set);
    EXPECT_NE(set->text.find("связка ключей"), std::string::npos);
    EXPECT_FALSE(fs::exists(tmp / "nowhere")) << "no plaintext fallback";
    // Even well-formed Base64 cannot be opened without a keyring.
    test::put(tmp / "nowhere" / "caldav.json", encodeBase64(std::string(60, 'x')));
    EXPECT_FALSE(nowhere.Get("caldav").ok());
}

// The keyring here has no entries, so the sealed file cannot be opened. Reading must not make up a
// new key to fill the empty keyring.
TEST_F(StashTest, AKeyringThatLostTheKeyOpensNothingAndMakesNoNewKeyForReading) {
    ASSERT_FALSE(secrets.Set("ydisk", "{\"user\":\"u\"}"));
    FakeKeyring emptied;
    Protector fresh(&emptied);
    const Secrets after(data / "secrets", fresh);
    EXPECT_FALSE(after.Get("ydisk").ok());
    EXPECT_TRUE(emptied.entries.empty());
    // A keyring entry under the key name that does not hold a usable key also makes Get fail.
    keyring.entries[Protector::keyName] = "не ключ";
    Protector damaged(&keyring);
    EXPECT_FALSE(Secrets(data / "secrets", damaged).Get("ydisk").ok());
}

}  // namespace
}  // namespace uk

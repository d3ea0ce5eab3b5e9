// The update description: only one signed by the release key, fresh, with a checksum and an
// https address is taken; versions compare part by part as numbers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/core/update/manifest.hpp"
#include "host/core/update/version_order.hpp"
#include "host/tests/release_keys.hpp"

namespace uk {
namespace {

using nlohmann::json;

constexpr std::int64_t kNow = 1798070400;  // 2026-12-24T00:00:00Z

const test::ReleaseKeys& release() {
    static const test::ReleaseKeys keys;
    return keys;
}

json fields() {
    return {{"version", "1.61"},
            {"url", "https://upd.example.ru/urokodel-1.61"},
            {"sha256", std::string(64, 'A')},
            {"expires", "2027-01-31T00:00:00Z"},
            {"notes", "Новое: печать отчётов\nи ещё"},
            {"date", "2026-12-20"}};
}

std::string signedBody(const json& doc, const json& after = json::object(), const test::ReleaseKeys& keys = release()) {
    return keys.signedBody(doc, after);
}

Result<UpdateManifest> read(const std::string& body, bool allowHttp = false) {
    return readManifest(body, ManifestCheck{release().pub, kNow, allowHttp});
}

TEST(UpdateManifest, ASignedFreshDescriptionIsTakenWithItsChecksumInLowerCase) {
    const auto m = read(signedBody(fields()));
    ASSERT_TRUE(m.ok()) << m.error().text;
    EXPECT_EQ(m.value().version, "1.61");
    EXPECT_EQ(m.value().sha256, std::string(64, 'a'));
    EXPECT_EQ(m.value().notes, "Новое: печать отчётов\nи ещё");
    // Notes and date are not signed: the site may correct them.
    EXPECT_TRUE(read(signedBody(fields(), {{"notes", "иначе"}, {"date", "2026-12-21"}})).ok());
}

TEST(UpdateManifest, EveryFaultHasItsSentence) {
    const std::string badSig = "подпись обновления не прошла проверку";
    auto noChecksum = fields(), shortChecksum = fields(), notHex = fields(), badVersion = fields(), longVersion = fields(),
         http = fields(), expired = fields(), notADate = fields(), noExpiry = fields(), hugeNotes = fields();
    noChecksum.erase("sha256");
    shortChecksum["sha256"] = std::string(63, 'a');
    notHex["sha256"] = std::string(63, 'a') + "g";
    badVersion["version"] = "1.6a";
    longVersion["version"] = "1234567890.1";
    http["url"] = "http://upd.example.ru/u";
    expired["expires"] = "2026-12-23T23:59:59Z";
    notADate["expires"] = "2027-02-30T00:00:00Z";
    noExpiry.erase("expires");
    hugeNotes["notes"] = std::string(kManifestCap, 'x');
    const test::ReleaseKeys stranger;
    const struct {
        const char* what;
        std::string body;
        std::string error;
    } cases[] = {
        {"not JSON", "<html>", "описание обновления не читается"},
        {"not an object", "[1]", "описание обновления не читается"},
        {"a number for the version", signedBody(fields(), {{"version", 1.62}}), "описание обновления не читается"},
        {"past the first 64 KiB", signedBody(hugeNotes), "описание обновления не читается"},
        {"no signature", fields().dump(), badSig},
        {"another key", signedBody(fields(), json::object(), stranger), badSig},
        {"version changed", signedBody(fields(), {{"version", "1.62"}}), badSig},
        {"address changed", signedBody(fields(), {{"url", "https://evil.example/u"}}), badSig},
        {"checksum changed", signedBody(fields(), {{"sha256", std::string(64, 'b')}}), badSig},
        {"expiry moved", signedBody(fields(), {{"expires", "2099-01-01T00:00:00Z"}}), badSig},
        {"padded signature", signedBody(fields(), {{"sig", json::parse(signedBody(fields()))["sig"].get<std::string>() + "="}}),
         badSig},
        {"standard alphabet", [] {
             auto doc = json::parse(signedBody(fields()));
             std::string sig = doc["sig"];
             for (auto& c : sig) c = c == '-' ? '+' : c == '_' ? '/' : c;
             doc["sig"] = sig + (sig.find_first_of("+/") == std::string::npos ? "+" : "");
             return doc.dump();
         }(),
         badSig},
        {"no checksum", signedBody(noChecksum), "в описании обновления нет контрольной суммы"},
        {"63 digits", signedBody(shortChecksum), "в описании обновления нет контрольной суммы"},
        {"not hexadecimal", signedBody(notHex), "в описании обновления нет контрольной суммы"},
        {"letters in the version", signedBody(badVersion), "в описании обновления неверный номер версии"},
        {"a ten-digit part", signedBody(longVersion), "в описании обновления неверный номер версии"},
        {"plain http", signedBody(http), "файл обновления должен скачиваться по https://"},
        {"expired", signedBody(expired), "описание обновления устарело"},
        {"30 February", signedBody(notADate), "описание обновления устарело"},
        {"no expiry", signedBody(noExpiry), "описание обновления устарело"},
    };
    for (const auto& c : cases) {
        const auto m = read(c.body);
        ASSERT_FALSE(m.ok()) << c.what;
        EXPECT_EQ(m.error().text, c.error) << c.what;
    }
    EXPECT_TRUE(read(signedBody(http), true).ok()) << "loopback tests may serve plain http";
}

TEST(VersionOrder, PartsCompareAsNumbers) {
    const struct {
        const char* candidate;
        const char* current;
        bool newer;
    } cases[] = {
        {"1.60", "1.7", true},   {"1.7", "1.60", false}, {"1.60", "1.60", false}, {"1.6.0", "1.6", false},
        {"1.6", "1.6.0", false}, {"1.6.1", "1.6", true}, {"2", "1.99.99", true},  {"1.x", "1.0", false},
        {"1.x", "0.9", true},    {"", "0.1", false},     {"0.1", "", true},       {"10.0", "9.9", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNewerVersion(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
    for (const char* good : {"1", "1.60", "1.2.3.4.5.6", "123456789.0"}) EXPECT_TRUE(isVersionText(good)) << good;
    for (const char* bad : {"", "1.", ".1", "1..2", "1.2.3.4.5.6.7", "1234567890", "v1.6", "1.6 ", "١.٢"})
        EXPECT_FALSE(isVersionText(bad)) << bad;
}

}  // namespace
}  // namespace uk

/*
 * Parses and verifies the update site's description. The JSON fields are read as strings, then the
 * Ed25519 detached signature is checked with libsodium over manifestSignedText. Only after that
 * are the checksum shape, the version text, the URL scheme and the expiry checked. notes and date
 * take part in none of these checks. Every error is a sentence shown to the user.
 */
#include "host/core/update/manifest.hpp"

#include <sodium.h>

#include <cctype>
#include <ctime>
#include <nlohmann/json.hpp>
#include <regex>

#include "common/hash.hpp"
#include "host/core/update/version_order.hpp"

namespace uk {

namespace {

// Nine lower-case letters shared with tools/signmanifest: a signature made for anything else
// never passes as one over a description.
constexpr std::string_view kSignTag = "urokupdat";

// Only ASCII letters change, so the result does not depend on the locale and other bytes pass
// through untouched.
std::string lower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Exactly 64 hex digits in either case, the hex form of a SHA-256.
bool isHex64(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// substr clamps at the end, so a text shorter than the prefix gives false.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// The order is version, sha256, url, expires, not the struct's order; sha256 is lowered so the
// signed bytes do not depend on the case the publisher wrote. The result looks like the tag, then
// "\n1.2\n<hex>\n<url>\n<expires>".
std::string manifestSignedText(const UpdateManifest& manifest) {
    std::string text(kSignTag);
    for (const auto* field : {&manifest.version, &manifest.sha256, &manifest.url, &manifest.expires}) {
        text += '\n';
        text += field == &manifest.sha256 ? lower(*field) : *field;
    }
    return text;
}

std::optional<std::int64_t> expirySeconds(std::string_view text) {
    // Only UTC with a trailing Z is accepted: no fractions and no offsets.
    static const std::regex kShape("([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})Z");
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(text.begin(), text.end(), m, kShape)) return std::nullopt;
    std::tm tm{};
    tm.tm_year = std::stoi(m[1]) - 1900;
    tm.tm_mon = std::stoi(m[2]) - 1;
    tm.tm_mday = std::stoi(m[3]);
    tm.tm_hour = std::stoi(m[4]);
    tm.tm_min = std::stoi(m[5]);
    tm.tm_sec = std::stoi(m[6]);
    // A copy is kept because timegm normalises tm in place. For example, 2027-02-30 comes back as
    // 2 March, tm_mon differs from the copy and the text is rejected; hour 24 fails the same way.
    const std::tm asked = tm;
    const auto seconds = ::timegm(&tm);
    // timegm carries "02-30" into March: a date that moved was not a real one.
    if (tm.tm_mon != asked.tm_mon || tm.tm_mday != asked.tm_mday || tm.tm_hour != asked.tm_hour ||
        tm.tm_min != asked.tm_min || tm.tm_sec != asked.tm_sec)
        return std::nullopt;
    return static_cast<std::int64_t>(seconds);
}

Result<UpdateManifest> readManifest(std::string_view body, const ManifestCheck& check) {
    const Error unreadable = fail("описание обновления не читается");
    UpdateManifest manifest;
    std::string sig;
    try {
        // A body longer than kManifestCap is cut, fails to parse and counts as unreadable.
        const auto doc = nlohmann::json::parse(body.substr(0, kManifestCap));
        if (!doc.is_object()) return unreadable;
        const std::pair<const char*, std::string*> fields[] = {
            {"version", &manifest.version}, {"url", &manifest.url},     {"sha256", &manifest.sha256},
            {"expires", &manifest.expires}, {"notes", &manifest.notes}, {"date", &manifest.date},
            {"sig", &sig}};
        for (const auto& [key, into] : fields) {
            const auto it = doc.find(key);
            // A missing or null field stays empty; an empty sig then cannot pass the signature's
            // size check.
            if (it == doc.end() || it->is_null()) continue;
            // One non-string value rejects the whole description.
            if (!it->is_string()) return unreadable;
            *into = it->get<std::string>();
        }
    } catch (const nlohmann::json::exception&) {
        return unreadable;
    }

    const auto signature = decodeBase64Url(sig);
    const auto text = manifestSignedText(manifest);
    // The key's length is checked before verify, so a short key is never read past its end.
    if (!signature || signature->size() != crypto_sign_BYTES || check.releaseKey.size() != crypto_sign_PUBLICKEYBYTES ||
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                    reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                    reinterpret_cast<const unsigned char*>(check.releaseKey.data())) != 0)
        return fail("подпись обновления не прошла проверку");
    if (!isHex64(manifest.sha256)) return fail("в описании обновления нет контрольной суммы");
    manifest.sha256 = lower(manifest.sha256);
    if (!isVersionText(manifest.version)) return fail("в описании обновления неверный номер версии");
    if (!startsWith(manifest.url, "https://") && !(check.allowHttp && startsWith(manifest.url, "http://")))
        return fail("файл обновления должен скачиваться по https://");
    const auto expires = expirySeconds(manifest.expires);
    // An expiry equal to now already counts as stale.
    if (!expires || *expires <= check.nowSeconds) return fail("описание обновления устарело");
    return manifest;
}

}  // namespace uk

/*
 * Builds the UpdaterConfig from the product settings. Environment overrides count only when the
 * URL points at this computer. The file also empties the updates folder of earlier downloads.
 */
#include "host/core/update/update_config.hpp"

#include <regex>

#include "common/files.hpp"
#include "common/hash.hpp"

namespace uk {

namespace fs = std::filesystem;

namespace {

// Only a site on this computer may stand in for the product's: a variable set by someone else
// must not be able to send the program elsewhere for its updates.
bool onThisComputer(const std::string& url) {
    static const std::regex kLoopback(R"(^https?://(127\.0\.0\.1|localhost|\[::1\])(:[0-9]+)?(/.*)?$)");
    return std::regex_match(url, kLoopback);
}

}  // namespace

void cleanupOldUpdates(const fs::path& dataDir) {
    std::error_code ec;
    // An error opening or advancing the listing stops it quietly; a missing folder does nothing.
    for (fs::directory_iterator it(dataDir / "updates", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        // Each entry goes with its contents and errors are ignored; the updates folder itself
        // stays.
        fs::remove_all(it->path(), ignored);
    }
}

UpdaterConfig updaterConfig(const Product& product, const Environment& env, const fs::path& dataDir, Logger& log) {
    UpdaterConfig config;
    config.url = product.updateUrl;
    config.current = product.version;
    config.dir = dataDir / "updates";
    std::string key = product.updateKey;
    if (const auto url = env.get("UROKODEL_UPDATE_URL")) {
        // The key and CA overrides are read only inside this branch, so without a loopback URL
        // they are ignored.
        if (onThisComputer(*url)) {
            log.write(Level::Warn, "Адрес обновлений задан переменной UROKODEL_UPDATE_URL: " + *url);
            config.url = *url;
            if (const auto k = env.get("UROKODEL_UPDATE_KEY")) {
                log.write(Level::Warn, "Ключ обновлений задан переменной UROKODEL_UPDATE_KEY");
                key = *k;
            }
            if (const auto ca = env.get("UROKODEL_UPDATE_CA")) {
                log.write(Level::Warn, "Сертификат сайта обновлений задан переменной UROKODEL_UPDATE_CA: " + *ca);
                // An unreadable CA file is logged and skipped; the URL and key overrides still
                // apply.
                if (auto pem = readFile(*ca)) config.extraTrust = pem.value();
                else log.write(Level::Warn, "UROKODEL_UPDATE_CA не читается: " + pem.error().text);
            }
        } else {
            log.write(Level::Warn, "UROKODEL_UPDATE_URL не на этом компьютере и не учитывается: " + *url);
        }
    }
    const auto decoded = decodeBase64Url(key);
    // The key must decode to 32 bytes, an Ed25519 public key; otherwise the URL is cleared, which
    // makes info().enabled false.
    if (!config.url.empty() && (!decoded || decoded->size() != 32)) {
        log.write(Level::Warn, "Обновления выключены: в настройках продукта нет ключа подписи обновлений");
        config.url.clear();
    }
    if (decoded) config.releaseKey = *decoded;
    return config;
}

}  // namespace uk

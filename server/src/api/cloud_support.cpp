/*
 * Checks the names and sealed fields taken by the cloud calls for links, files and students'
 * answers, and turns the store's outcome of a link or file write into the failure the client sees.
 */
#include "server/src/api/cloud_support.hpp"

#include "server/src/api/link_id.hpp"
#include "server/src/api/sealed_text.hpp"

namespace uk::server {

void checkCapabilityId(const std::string& id) {
    if (!isCapabilityId(id))
        throw ApiFailure{400, "bad_id", "адрес ссылки неполный или повреждён — попросите новую ссылку", ""};
}

std::string_view sealedField(const FlatBody& body, std::string_view name, std::size_t cap, std::size_t minBytes,
                             const char* tooLarge, const char* notSealed) {
    // The size is checked here rather than through the read's limit, so a text past cap answers
    // 413 too_large with the caller's message instead of a 400.
    const auto text = body.text(name, std::string_view::npos);
    if (text.size() > cap) throw ApiFailure{413, "too_large", tooLarge, ""};
    // Size comes first: a text both too long and not Base64 answers 413.
    if (!isBase64Text(text, minBytes)) throw ApiFailure{400, "not_sealed", notSealed, ""};
    return text;
}

void refuseCloudWrite(CloudWrite outcome, const ApiSettings& settings) {
    switch (outcome) {
    case CloudWrite::Stored:
        return;
    case CloudWrite::Deleted:
        throw fails::cloudOff();
    case CloudWrite::TooMany:
        // The message names the configured limit: with liveLinks of 50 it says 50 live links
        // already exist.
        throw ApiFailure{429, "too_many_links",
                         "действующих ссылок уже " + std::to_string(settings.cloud.liveLinks) +
                             " — отключите ненужные кабинеты или дождитесь, пока истекут старые ссылки",
                         ""};
    case CloudWrite::Full:
        throw fails::cloudFull();
    case CloudWrite::Gone:
        throw fails::linkGone();
    }
}

namespace fails {

ApiFailure linkGone() { return {404, "gone", "этой ссылки больше нет на сервере — попросите новую", ""}; }
ApiFailure cloudFull() { return {507, "cloud_full", "место в облаке журнала закончилось", ""}; }

}  // namespace fails

}  // namespace uk::server

// The sealed journal: read, compare-and-swap write, removal with a tombstone.
#include <charconv>

#include "server/src/api/api_support.hpp"
#include "server/src/api/journal_upload.hpp"
#include "server/src/api/sealed_text.hpp"

namespace uk::server {

namespace {

// Nonce (24 bytes) and the box's tag (16 bytes): nothing shorter is a sealed value.
constexpr std::size_t kSealedMin = 40;

std::optional<std::int64_t> revisionIn(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

ApiResponse Api::getSync(Call& call) {
    std::optional<std::int64_t> known;
    if (const auto rev = call.query.find("rev"); rev != call.query.end()) {
        known = revisionIn(rev->second);
        if (!known) throw fails::badField("rev");
    }
    const auto read = need(storage_.readJournal(call.account, known));
    if (read.deleted) throw fails::cloudOff();
    if (!read.data) return answer({{"rev", read.rev}});
    // Written by hand: the data is checked Base64, so it needs no escaping, and a tens of
    // megabytes long text is not copied into a JSON tree first.
    std::string body = "{\"rev\":" + std::to_string(read.rev) + ",\"data\":\"";
    body.reserve(body.size() + read.data->size() + 2);
    body += *read.data;
    body += "\"}";
    return ApiResponse{200, std::move(body), ""};
}

ApiResponse Api::putSync(Call& call) {
    const auto upload = readJournalUpload(call.request.body);
    if (!isBase64Text(upload.data, kSealedMin))
        throw ApiFailure{400, "not_sealed", "журнал должен приходить на сервер зашифрованным", ""};
    admitNewAccount(call);
    const auto put = need(storage_.putJournal(call.account, upload.baseRev, upload.data, call.now));
    switch (put.outcome) {
    case PutOutcome::Deleted:
        throw fails::cloudOff();
    case PutOutcome::Stale: {
        auto body = errorBody({409, "stale", "журнал на сервере уже изменён другим устройством", ""});
        body["rev"] = put.rev;
        return answer(body, 409);
    }
    case PutOutcome::Stored:
        break;
    }
    return answer({{"rev", put.rev}});
}

// Repeating the removal succeeds: the device that asked may not have seen the first answer.
ApiResponse Api::deleteSync(Call& call) {
    admitNewAccount(call);
    need(storage_.deleteAccount(call.account, call.now));
    return answer(nlohmann::json::object());
}

ApiResponse Api::putAccount(Call& call) {
    Profile profile;
    profile.boxPub = call.text("boxPub", 64);
    profile.teacher = call.text("teacher", 1000, false);
    // A Curve25519 public key: 32 bytes.
    if (profile.boxPub.size() != 44 || !isBase64Text(profile.boxPub, 32)) throw fails::badField("boxPub");
    admitNewAccount(call);
    if (!need(storage_.putProfile(call.account, profile, call.now))) throw fails::cloudOff();
    return answer(nlohmann::json::object());
}

}  // namespace uk::server

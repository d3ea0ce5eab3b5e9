// What a student's page asks without any account: the page's sealed content with the tutor's
// public key, and answers sealed to that key, which go into the tutor's inbox. Answers are counted
// per link and per address in the store, so the limits hold across every process.
#include "common/hash.hpp"
#include "server/src/api/cloud_support.hpp"
#include "server/src/api/link_id.hpp"
#include "server/src/api/sealed_text.hpp"

namespace uk::server {

namespace {

constexpr std::int64_t kHourMs = 60 * 60 * 1000;
// The box's tag: nothing shorter is a sealed answer.
constexpr std::size_t kBoxMin = 16;

ApiFailure expired() { return {410, "expired", "Срок ссылки истёк — попросите новую", ""}; }
ApiFailure noSuchLink() { return {404, "gone", "ссылка не найдена — попросите новую", ""}; }

// Standard Base64 of exactly `bytes` bytes.
bool isKey(std::string_view text, std::size_t bytes) {
    const auto decoded = decodeBase64(text);
    return decoded && decoded->size() == bytes;
}

bool isMessageKind(std::string_view kind) {
    if (kind.size() > 20) return false;
    for (const char c : kind)
        if (c < 'a' || c > 'z') return false;
    return true;
}

}  // namespace

ApiResponse Api::getStudentLink(Call& call) {
    checkCapabilityId(call.id);
    const auto page = need(storage_.readLink(call.id, call.now));
    if (!page) throw noSuchLink();
    if (page->expired) throw expired();
    // Written by hand: every value is a fixed word or checked Base64 and needs no escaping.
    std::string body;
    body.reserve(page->data.size() + page->boxPub.size() + 40);
    body += "{\"kind\":\"" + page->kind + "\",\"pub\":\"" + page->boxPub + "\",\"data\":\"";
    body += page->data;
    body += "\"}";
    return ApiResponse{200, std::move(body), ""};
}

ApiResponse Api::postStudentAnswer(Call& call) {
    checkCapabilityId(call.id);
    const FlatBody body(call.request.body);
    LinkAnswer message;
    message.data = sealedField(body, "data", kAnswerCap, kBoxMin, "ответ больше 32 МБ — отправьте меньше файлов",
                              "ответ должен приходить на сервер зашифрованным");
    message.nonce = body.text("nonce", 64);
    if (!isKey(message.nonce, 24)) throw fails::badField("nonce");
    message.epk = body.text("epk", 64);
    if (!isKey(message.epk, 32)) throw fails::badField("epk");
    message.kind = std::string(body.text("kind", 64, false));
    if (!isMessageKind(message.kind)) throw fails::badField("kind");

    const auto link = need(storage_.linkState(call.id, call.now));
    if (!link) throw noSuchLink();
    if (link->expired) throw expired();
    // A test and the booking page send a few words; homework and cabinets bring photos and files.
    if ((link->kind == "test" || link->kind == "book") && message.data.size() > kSmallAnswerCap)
        throw ApiFailure{413, "too_large", "ответ слишком большой для этой ссылки", ""};

    const auto address = need(addresses_.keyOf(call.request.client, call.now));
    if (!need(storage_.countHit("answer-address", address, call.now, kHourMs, settings_.answersPerAddressPerHour)))
        throw ApiFailure{429, "too_many", "с этого адреса за час отправлено слишком много ответов — повторите позже",
                         ""};
    if (!need(storage_.countHit("answer-link", call.id, call.now, kHourMs, settings_.answersPerLinkPerHour)))
        throw ApiFailure{429, "too_many", "по этой ссылке за час отправлено слишком много ответов — повторите позже",
                         ""};

    message.id = newCapabilityId();
    switch (need(storage_.addLinkAnswer(call.id, message, call.now, settings_.studentInbox))) {
    case AnswerAdd::Added:
        return answer(nlohmann::json::object());
    case AnswerAdd::Gone:
        throw noSuchLink();
    case AnswerAdd::Full:
        break;
    }
    throw ApiFailure{507, "inbox_full", "у репетитора переполнен ящик — напишите ему", ""};
}

}  // namespace uk::server

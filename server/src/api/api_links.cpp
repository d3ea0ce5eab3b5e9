// The tutor's links: the sealed content of a student's page (a test, a homework task, a cabinet,
// the booking page), made, replaced and removed by its account only.
#include "server/src/api/cloud_support.hpp"
#include "server/src/api/link_id.hpp"

namespace uk::server {

namespace {

std::string_view linkContent(const FlatBody& body) {
    return sealedField(body, "data", kLinkCap, kSealedMin, "страница ученика больше 8 МБ",
                       "страница ученика должна приходить на сервер зашифрованной");
}

bool isLinkKind(std::string_view kind) { return kind == "test" || kind == "hw" || kind == "cab" || kind == "book"; }

}  // namespace

ApiResponse Api::postLink(Call& call) {
    const FlatBody body(call.request.body);
    const auto kind = body.text("kind", 8);
    if (!isLinkKind(kind)) throw fails::badField("kind");
    const auto data = linkContent(body);
    const auto days = body.integer("days", 1, 365);
    admitNewAccount(call);
    const NewLink link{newCapabilityId(), std::string(kind), days ? call.now + *days * kDayMs : 0};
    refuseCloudWrite(need(storage_.addLink(call.account, link, data, call.now, settings_.cloud)), settings_);
    return answer({{"id", link.id}});
}

ApiResponse Api::putLink(Call& call) {
    checkCapabilityId(call.id);
    const FlatBody body(call.request.body);
    const auto data = linkContent(body);
    refuseCloudWrite(need(storage_.putLink(call.account, call.id, data, call.now, settings_.cloud)), settings_);
    return answer(nlohmann::json::object());
}

ApiResponse Api::deleteLink(Call& call) {
    checkCapabilityId(call.id);
    if (!need(storage_.deleteLink(call.account, call.id))) throw fails::linkGone();
    return answer(nlohmann::json::object());
}

}  // namespace uk::server

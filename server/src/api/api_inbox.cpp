// The inbox: messages sealed to the tutor, claimed by one device at a time and removed once applied.
#include "server/src/api/api_support.hpp"

namespace uk::server {

// Gathers the account's inbox items, passing kInboxAnswerBudget so one answer carries at most that
// much sealed text; what is left waits for a later cycle. Each item becomes an object with id,
// kind, data, nonce and epk, moved out of the stored item.
ApiResponse Api::getInbox(Call& call) {
    auto items = nlohmann::json::array();
    for (auto& item : need(storage_.listInbox(call.account, kInboxAnswerBudget))) {
        nlohmann::json entry{{"id", std::move(item.id)},
                             {"kind", std::move(item.kind)},
                             {"data", std::move(item.data)},
                             {"nonce", std::move(item.nonce)},
                             {"epk", std::move(item.epk)}};
        // link and ref are added only when non-empty, so an item without them carries no empty
        // fields.
        if (!item.link.empty()) entry["link"] = std::move(item.link);
        if (!item.ref.empty()) entry["ref"] = std::move(item.ref);
        items.push_back(std::move(entry));
    }
    return answer({{"items", std::move(items)}});
}

ApiResponse Api::claimInbox(Call& call) {
    // The claiming device is named in the query; a missing, empty or over-64-byte `device` answers
    // 400 bad_field before the store is touched.
    const auto device = call.query.find("device");
    if (device == call.query.end() || device->second.empty() || device->second.size() > 64)
        throw fails::badField("device");
    // The store decides with now and inboxLeaseMs; Taken means another device holds the item and
    // answers 423 so this device leaves it alone.
    switch (need(storage_.claimInboxItem(call.account, call.id, device->second, call.now, settings_.inboxLeaseMs))) {
    case ClaimOutcome::Claimed:
        return answer(nlohmann::json::object());
    case ClaimOutcome::Taken:
        throw ApiFailure{423, "claimed", "этот ответ уже разбирает другое устройство", ""};
    case ClaimOutcome::Gone:
        break;
    }
    // Gone breaks out of the switch to this 404, as does any outcome outside the three cases.
    throw ApiFailure{404, "gone", "этого ответа уже нет на сервере", ""};
}

ApiResponse Api::deleteInbox(Call& call) {
    // Removing an item that is not there answers 404 gone, with the same text as a gone claim.
    if (!need(storage_.deleteInboxItem(call.account, call.id)))
        throw ApiFailure{404, "gone", "этого ответа уже нет на сервере", ""};
    return answer(nlohmann::json::object());
}

}  // namespace uk::server
